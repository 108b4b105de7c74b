// AssetDownloader.h: the SDK's one way to fetch over HTTP: a queue with one request in
// flight, merged callers per address, a delay before every attempt, a fixed number of retries,
// and either the body text or a cache file in the persistent data folder named by the MD5 of
// the address.
//
// Callbacks run on the main loop, once and only on success. A callback that throws is logged
// and does not stop the others or the queue. Needs the platform::Http and platform::Host
// services of the current scene.
#pragma once

#include <functional>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Http.h"
#include "sdk/core/Singleton.h"

namespace VelmorSDK {

class AssetDownloader : public Singleton<AssetDownloader> {
public:
    using DownloadCallback = std::function<void(const std::string&)>;

    struct DownloadTask {
        std::string url;
        bool isContent = true;
        DownloadCallback callback;
        float delay = 0;
        int retry = 0;
        std::string hashKey;
    };

    AssetDownloader();
    ~AssetDownloader() override;

    void Download(bool isContent, const std::string& url, float delay, int retry, DownloadCallback callback);
    void DownloadContent(const std::string& url, float delay, int retry, DownloadCallback callback) {
        Download(true, url, delay, retry, std::move(callback));
    }
    void DownloadFile(const std::string& url, float delay, int retry, DownloadCallback callback) {
        Download(false, url, delay, retry, std::move(callback));
    }
    bool IsTaskExisted(const std::string& hashKey) const;
    bool IsAssetCached(const std::string& url) const;
    // The cache file's path when it exists, else the empty text.
    std::string GetCachedAssetFilePath(const std::string& url) const;

    const std::list<DownloadTask>& taskList() const { return taskList_; }
    bool isRunning() const { return isRunning_; }
    const DownloadTask* currentTask() const { return currentTask_; }

    void OnDestroy() override;

private:
    engine::Routine DownloadAsset();
    void StartRunner();
    void OnDownlaodCompleted(const platform::HttpRequest& request, const platform::HttpResponse& response);
    void RetryOrDrop();
    void RemoveCurrentTask();
    void CallEveryone(const std::string& result);
    std::string CachePath(const std::string& url) const;

    std::list<DownloadTask> taskList_;
    std::map<std::string, std::vector<DownloadCallback>> taskDict_;
    bool isRunning_ = false;
    DownloadTask* currentTask_ = nullptr;
    platform::Http::RequestId inFlight_ = 0;
};

}  // namespace VelmorSDK
