// RemoteConfigProvider.cpp: the CSV fallback table.
#include "sdk/config/RemoteConfigProvider.h"

#include "engine/Services.h"
#include "platform/Host.h"
#include "platform/Settings.h"
#include "sdk/config/CsvUtil.h"
#include "sdk/core/Utils.h"
#include "sdk/promo/AssetDownloader.h"

namespace VelmorSDK {

std::string RemoteConfigProvider::GetValueFromCache(const std::string& key) const {
    // Rows are scanned in table order, so with a duplicated key the earliest row answers. A row
    // whose key column was missing is skipped, and a matching row without a value answers empty,
    // just like no match.
    for (const RemoteConfigObject& row : configs_)
        if (row.key && *row.key == key) return row.value.value_or(std::string());
    return std::string();
}

std::string RemoteConfigProvider::CsvAddress(const engine::Services* services) {
    const platform::Settings* settings = services ? services->find<platform::Settings>() : nullptr;
    const platform::Host* host = services ? services->find<platform::Host>() : nullptr;
    std::string assetHost =
        settings ? settings->getString("assetHost", "http://127.0.0.1:18080") : "http://127.0.0.1:18080";
    std::string folder = settings ? settings->getString("csvFolder", "remote_config") : "remote_config";
    // Without a host the identifier is empty, so the path then ends in
    // "/velmor/remote_config/.csv" when the folder is the default too.
    std::string appId = host ? host->applicationIdentifier() : std::string();
    return assetHost + "/velmor/" + folder + "/" + appId + ".csv";
}

void RemoteConfigProvider::FetchFromCDN() {
    AssetDownloader* downloader = AssetDownloader::Instance();
    if (!downloader) return;
    // The callback captures nothing: it writes only static members, so the provider that asked may
    // be destroyed before the reply arrives.
    downloader->DownloadContent(CsvAddress(services_), 0, 3, [](const std::string& text) {
        auto rows = CsvUtil::LoadObjects<RemoteConfigObject>(text, true);
        // A text with only a header line passes this test: it installs an empty table and still
        // sets isFromCDN_.
        if (!rows) {
            Utils::Log("RemoteConfigProvider: the CSV table has no header line, kept the previous one");
            return;
        }
        configs_ = std::move(*rows);
        isFromCDN_ = true;
    });
}

void RemoteConfigProvider::ResetForTests() {
    isFromCDN_ = false;
    configs_.clear();
}

}  // namespace VelmorSDK
