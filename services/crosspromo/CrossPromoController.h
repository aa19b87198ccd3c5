#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/time/Routine.h"
#include "services/crosspromo/CoroutineWithData.h"
#include "services/crosspromo/CrossPromoDescriptor.h"
#include "services/crosspromo/InHouse.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
} // namespace engine

// One in-house ad placement: loads its catalogue at its first frame, shows a random app
// of it in its promo window, rotates it in real time and opens store pages on clicks.
class CrossPromoController final : public engine::Component {
public:
    using Component::Component;

    static constexpr const char* KEY_APPLIST = "AppsList";
    static constexpr const char* KEY_ANDROID = "-Android";
    static constexpr const char* KEY_IOS = "-iOS";
    static constexpr const char* KEY_VERSION = "Version";

    bool ShowAdOnStart = false;
    float RefreshTime = 5;
    std::string DescriptorUrl;
    bool LogOn = false;
    engine::Ref<engine::GameObject> PromoWindow;
    engine::Ref<engine::Button> PlayBtn;
    engine::Ref<engine::Button> OkBtn;
    engine::Ref<engine::Image> PromoImage;
    engine::Ref<engine::Text> AppName;
    std::vector<AppItem> Apps;
    InHouse inHouse = InHouse::TopBanner;
    bool UseOldFile = false;
    std::string GAString;
    std::string parsedjson;
    engine::RoutineHandle refresh;
    std::optional<CrossPromoDescriptor> descriptor;

    void Start() override;

    /// Shows a random app of Apps and restarts the rotation; does nothing when ads are
    /// removed or Apps is empty.
    void ShowAd();
    /// Stops the rotation and hides the promo window.
    void HideInhouseAd();
    /// Asks the ad facade for its banner.
    void ShowBanner();
    /// Reports str as a screen view through the Android sender; logs "No Instance" if none.
    void GoogleAnalytics(const std::string& str);
    /// The click action for app id: store page, next app, two screen hits.
    std::function<void()> getBtnAction(const std::string& id);

    // Catalogue load, each a routine started on this controller.
    engine::Routine DownloadJsonDescriptor();
    engine::Routine HandleResponse(std::string responseJson);
    engine::Routine HandleResponseFromOldFile();
    /// Produces true in the runner once item `index`'s picture is in the data folder.
    engine::Routine downloadImage(int index, std::shared_ptr<CoroutineWithData> runner);
    /// Desktop: whether the id is in the config's "InstalledApps".
    bool isAppInstalled(const std::string& bundleID);

private:
    engine::Routine RefreshAd();
    void writeCache(const std::string& text);
};
