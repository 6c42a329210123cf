/*
 * Ties each service component's registered name to its class and its Describe function, which
 * lists the fields, states and methods the registry may reach by name.
 */
#include "game/services/ServicesComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "game/services/AdBanner.h"
#include "game/services/Ads.h"
#include "game/services/Analytic.h"
#include "game/services/BannerLoader.h"
#include "game/services/SceneSessionAnalytic.h"

namespace bs {

void RegisterServicesComponents() {
    // The string is the lookup key and is separate from the C++ class name: data that uses a key
    // stops matching if the string changes.
    ComponentRegistry::Register<Analytic>("Analytic", [](auto& t) { Analytic::Describe(t); });
    ComponentRegistry::Register<SceneSessionAnalytic>("SceneSessionAnalytic",
                                                      [](auto& t) { SceneSessionAnalytic::Describe(t); });
    ComponentRegistry::Register<Ads>("Ads", [](auto& t) { Ads::Describe(t); });
    ComponentRegistry::Register<ShowAds>("ShowAds", [](auto& t) { ShowAds::Describe(t); });
    ComponentRegistry::Register<BannerLoader>("BannerLoader", [](auto& t) { BannerLoader::Describe(t); });
    ComponentRegistry::Register<AdBanner>("AdBanner", [](auto& t) { AdBanner::Describe(t); });
}

}  // namespace bs
