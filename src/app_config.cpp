#include "app_config.h"

#include <stdexcept>

#include "build_info.h"

namespace quorvel {

AppConfig assembleAppConfig(const packed::BlobTable& table) {
    AppConfig config;
    config.identity = {kProductName, kVersion, kAppId};
    if (config.identity.productName.empty() || config.identity.version.empty()) {
        throw std::runtime_error("the application identity is incomplete");
    }
    config.documents = std::make_shared<DocumentStore>(table);
    if (config.documents->find("/" + std::string(kMainDocumentName)) == nullptr) {
        throw std::runtime_error("the packed documents hold no main document");
    }

    WindowConfig main;
    main.label = "main";
    main.title = std::string(kProductName) + " v" + kShortVersion;
    main.url = std::string(kAppOrigin) + "/";
    main.width = 1180;
    main.height = 820;
    main.minWidth = 480;
    main.minHeight = 640;
    config.windows.push_back(main);
    return config;
}

AppConfig assembleAppConfig() {
    return assembleAppConfig(packed::documents);
}

}  // namespace quorvel
