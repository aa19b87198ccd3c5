#pragma once

#include "tests/content/support/BoardFixture.h"

#include "game/Bolt.h"
#include "game/Screw.h"
#include "screens/UI_Manager.h"

namespace boardtest {

// A board with a hole for every case of a tap:
//   plank P (depth 0) on s1 in h1 and s2 in h2; once s1 is gone it hangs from h2 over "below";
//   plank Q (depth 1) on sq1 and sq2, its solid middle over the free hole "under";
//   "lone" in "solo", a screw that holds no plank;
//   "free", clear and unlocked, above every plank; "locked", clear but locked;
//   "keyhole" under the key pick-up, which is no plank.
inline const char* kWorkbench = R"({"format": 1,
  "levelinfo": {"WoondenPieces": 2, "RewardTime": 60},
  "holes": [
    {"id": "h1", "position": [-2, 2]}, {"id": "h2", "position": [2, 2]},
    {"id": "q1", "position": [-4.2, -5]}, {"id": "q2", "position": [-1.8, -5]},
    {"id": "under", "position": [-3, -5]}, {"id": "below", "position": [2, -1.2]},
    {"id": "free", "position": [0, 5]}, {"id": "locked", "position": [3.5, -4], "locked": true},
    {"id": "solo", "position": [-3.5, 5.5]}, {"id": "keyhole", "position": [3.5, -6.5]}],
  "screws": [
    {"id": "s1", "hole": "h1"}, {"id": "s2", "hole": "h2"},
    {"id": "sq1", "hole": "q1"}, {"id": "sq2", "hole": "q2"}, {"id": "lone", "hole": "solo"}],
  "planks": [
    {"id": "P", "outline": {"size": [5.2, 1.0], "cornerRadius": 0.4}, "openings": ["h1", "h2"],
     "position": [0, 2]},
    {"id": "Q", "outline": {"size": [3.2, 0.9], "cornerRadius": 0.4}, "openings": ["q1", "q2"],
     "position": [-3, -5], "depth": 1}],
  "key": {"position": [3.5, -6.5], "size": [1.2, 0.6]},
  "lock": {"position": [4, 6.5]}
})";

class Workbench : public BoardFixture {
public:
    void SetUp() override { start(levelsFrom({kWorkbench})); }
    Bolt& hole(const std::string& name) { return component<Bolt>(name); }
    Screw& screw(const std::string& name) { return component<Screw>(name); }
    engine::GameObject* lifted() { return gm().Screw.getOrNull(); }
    UI_Manager& ui() { return *gm().ui; }
};

} // namespace boardtest
