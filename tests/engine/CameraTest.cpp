#include "tests/engine/support/TestWorld.h"

#include "engine/render/Camera.h"

#include <cmath>

using namespace engine;

namespace {

class CameraTest : public enginetest::TestWorld {
protected:
    Camera& camera(Vec3 at, Vec3 euler, std::string tag = "MainCamera") {
        auto& g = world->createObject("Camera");
        g.tag = std::move(tag);
        g.transform().setPosition(at);
        g.transform().setLocalEulerAngles(euler);
        return g.add<Camera>();
    }
    static float distanceToRay(const Ray& r, Vec3 p) {
        Vec3 d = p - r.origin;
        return (d - r.direction * dot(d, r.direction)).length();
    }
};

TEST_F(CameraTest, WorldPointsMapToScreenPointsWhoseRaysPassThroughThem) {
    struct Case {
        Vec3 euler;
        Vec2 viewCentre;
    };
    for (Case c : {Case{{0, 0, 0}, {540, 960}}, Case{{10, -25, 5}, {540, 960}},
                   Case{{10, -25, 5}, {400, 1250}}}) {
        Camera& cam = camera({1, 2, -17}, c.euler);
        cam.viewCentre = c.viewCentre;
        for (Vec3 p : {Vec3{0, 0, 0}, Vec3{4, -7, 0.5f}, Vec3{-3, 6, -1}}) {
            Vec3 s = cam.worldToScreenPoint(p);
            ASSERT_GT(s.z, 0);
            Ray r = cam.screenPointToRay({s.x, s.y});
            EXPECT_NEAR(r.direction.length(), 1, 1e-5);
            EXPECT_LT(distanceToRay(r, p), 1e-3f) << p.x << "," << p.y << "," << p.z;
        }
        world->destroy(cam.gameObject());
        step();
    }
}

TEST_F(CameraTest, ScreenAxesAndFieldOfView) {
    Camera& cam = camera({0, 0, -10}, {0, 0, 0});
    cam.fieldOfView = 90;
    // The centre looks straight ahead; screen y runs down while world y runs up.
    Vec3 centre = cam.worldToScreenPoint({0, 0, 0});
    EXPECT_NEAR(centre.x, 540, 1e-3);
    EXPECT_NEAR(centre.y, 960, 1e-3);
    EXPECT_NEAR(centre.z, 10, 1e-4);
    // At 90 degrees the top edge of the screen lies as far up as the point is ahead.
    EXPECT_NEAR(cam.worldToScreenPoint({0, 10, 0}).y, 0, 1e-2);
    EXPECT_NEAR(cam.worldToScreenPoint({10 * 1080.f / 1920.f, 0, 0}).x, 1080, 1e-2);
    EXPECT_LT(cam.worldToScreenPoint({0, 0, -20}).z, 0) << "behind the camera";
    Ray r = cam.screenPointToRay({540, 960});
    EXPECT_NEAR(r.direction.z, 1, 1e-6);
    EXPECT_NEAR(r.origin.z, -10 + cam.nearClip, 1e-5);

    // A shifted view centre moves the picture without turning it: the point ahead lands
    // on the new centre and the scale stays.
    cam.viewCentre = {540, 1200};
    EXPECT_NEAR(cam.worldToScreenPoint({0, 0, 0}).y, 1200, 1e-3);
    EXPECT_NEAR(cam.worldToScreenPoint({0, 10, 0}).y, 240, 1e-2);
    EXPECT_NEAR(cam.screenPointToRay({540, 1200}).direction.z, 1, 1e-6);
}

TEST_F(CameraTest, MainPrefersTheTaggedActiveCamera) {
    EXPECT_EQ(Camera::main(*world), nullptr);
    Camera& other = camera({}, {}, "Untagged");
    EXPECT_EQ(Camera::main(*world), &other);
    Camera& main = camera({}, {});
    EXPECT_EQ(Camera::main(*world), &main);
    main.gameObject().setActive(false);
    EXPECT_EQ(Camera::main(*world), &other);
}

} // namespace
