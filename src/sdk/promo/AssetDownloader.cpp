// AssetDownloader.cpp: the queue, the runner routine and the completion handler.
#include "sdk/promo/AssetDownloader.h"

#include <exception>
#include <filesystem>

#include "engine/Component.h"
#include "engine/Services.h"
#include "platform/Host.h"
#include "platform/Log.h"
#include "sdk/core/Utils.h"

namespace VelmorSDK {

// Runs queued HTTP fetches one at a time. Download adds a task, or joins its callback to the one
// already held under the address's MD5; the runner routine takes the front task, waits its delay
// and sends it. The completion handler then calls the waiting callbacks and removes the task, or
// leaves it at the front for another try, and starts the runner again. isRunning_ stays true from
// the start of an attempt to the end of its handler, which keeps requests from overlapping.
AssetDownloader::AssetDownloader() = default;

AssetDownloader::~AssetDownloader() = default;

void AssetDownloader::OnDestroy() {
    if (inFlight_ != 0)
        if (auto* http = services().find<platform::Http>()) http->Cancel(inFlight_);
    inFlight_ = 0;
    Singleton<AssetDownloader>::OnDestroy();
}

void AssetDownloader::Download(bool isContent, const std::string& url, float delay, int retry,
                               DownloadCallback callback) {
    std::string hashKey = Utils::Md5Sum(url);
    if (IsTaskExisted(hashKey)) {
        // A merged caller adds only its callback: the delay, retry count and content or file
        // choice of the first caller stand.
        taskDict_[hashKey].push_back(std::move(callback));
        Utils::Log("AssetDownloader Task already existed, url: " + url);
        return;
    }
    DownloadTask task;
    task.url = url;
    task.isContent = isContent;
    task.callback = callback;
    task.delay = delay;
    task.retry = retry;
    task.hashKey = hashKey;
    taskList_.push_back(std::move(task));
    taskDict_[hashKey] = {std::move(callback)};
    if (!isRunning_) StartRunner();
}

bool AssetDownloader::IsTaskExisted(const std::string& hashKey) const {
    return taskDict_.count(hashKey) > 0 || (currentTask_ && currentTask_->hashKey == hashKey);
}

std::string AssetDownloader::CachePath(const std::string& url) const {
    return services().get<platform::Host>().persistentDataPath().string() + "/" + Utils::Md5Sum(url);
}

bool AssetDownloader::IsAssetCached(const std::string& url) const {
    std::error_code ec;
    return std::filesystem::is_regular_file(CachePath(url), ec);
}

std::string AssetDownloader::GetCachedAssetFilePath(const std::string& url) const {
    return IsAssetCached(url) ? CachePath(url) : std::string();
}

void AssetDownloader::StartRunner() { (void)StartCoroutine(DownloadAsset()); }

engine::Routine AssetDownloader::DownloadAsset() {
    if (isRunning_ || taskList_.empty()) co_return;
    isRunning_ = true;
    // Points into taskList_; a std::list keeps its elements in place, so tasks queued during the
    // wait leave the pointer valid.
    currentTask_ = &taskList_.front();
    platform::HttpRequest request;
    request.url = currentTask_->url;
    if (currentTask_->delay > 0)
        co_await engine::WaitSeconds{currentTask_->delay};
    else
        co_await engine::NextFrame{};
    auto* http = services().find<platform::Http>();
    if (!http) {
        platform::HttpResponse none;
        none.url = request.url;
        none.error = "no HTTP client";
        // Ending through the handler clears isRunning_ and moves the queue on, which a plain
        // return here would not.
        OnDownlaodCompleted(request, none);
        co_return;
    }
    inFlight_ = http->Send(
        request, [self = engine::Ref<AssetDownloader>(this), request](const platform::HttpResponse& response) {
            if (self) self->OnDownlaodCompleted(request, response);
        });
}

void AssetDownloader::OnDownlaodCompleted(const platform::HttpRequest& request,
                                          const platform::HttpResponse& response) {
    inFlight_ = 0;
    if (!currentTask_) {
        isRunning_ = false;
        StartRunner();
        return;
    }
    if (response.state == platform::HttpState::Finished) {
        int status = response.statusCode;
        if ((status >= 200 && status <= 299) || status == 304) {
            if (currentTask_->isContent) {
                CallEveryone(response.bodyText());
                RemoveCurrentTask();
            } else {
                std::string path = CachePath(response.url.empty() ? request.url : response.url);
                bool written = false;
                try {
                    Utils::CreateFile(path, response.body);
                    written = true;
                } catch (const std::exception& e) {
                    platform::Log::error("AssetDownloader: cannot write " + path + ": " + e.what());
                }
                if (written) {
                    CallEveryone(path);
                    RemoveCurrentTask();
                } else {
                    // A body that cannot be written uses up a retry just as a failed request does,
                    // and the next try fetches it again.
                    RetryOrDrop();
                }
            }
        } else {
            Utils::Log("Request finished Successfully, but the server sent an error. Status Code: " +
                       std::to_string(status) + "-" + response.statusMessage + " Message: " + response.bodyText());
            RetryOrDrop();
        }
    } else {
        RetryOrDrop();
    }
    // Cleared only after the callbacks: a Download called from one of them sees a running queue
    // and merely adds its task.
    isRunning_ = false;
    StartRunner();
}

void AssetDownloader::CallEveryone(const std::string& result) {
    // Copied: a callback may queue the same address again, which must not grow this walk.
    std::vector<DownloadCallback> callbacks = taskDict_[currentTask_->hashKey];
    for (auto& cb : callbacks) {
        if (!cb) continue;
        try {
            cb(result);
        } catch (const std::exception& e) {
            platform::Log::error("AssetDownloader: a callback for " + currentTask_->url + " failed: " + e.what());
        } catch (...) {
            platform::Log::error("AssetDownloader: a callback for " + currentTask_->url + " failed");
        }
    }
}

void AssetDownloader::RetryOrDrop() {
    // With retry at 3 there are four attempts: failures take the count to 2, 1 and 0, and the next
    // one drops the task without calling its callbacks. A kept task stays at the front, so it goes
    // before the others and waits its delay again.
    if (currentTask_->retry >= 1)
        --currentTask_->retry;
    else
        RemoveCurrentTask();
}

void AssetDownloader::RemoveCurrentTask() {
    if (!currentTask_) return;
    // The key is read from the task, so the dictionary entry has to go before pop_front destroys
    // the task that currentTask_ points to.
    auto it = taskDict_.find(currentTask_->hashKey);
    if (it != taskDict_.end()) {
        it->second.clear();
        taskDict_.erase(it);
    }
    taskList_.pop_front();
    currentTask_ = nullptr;
}

}  // namespace VelmorSDK
