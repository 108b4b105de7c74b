// CurlHttp.cpp: libcurl multi transfers.
#include "backends/curl/CurlHttp.h"

#include <curl/curl.h>
#include <dlfcn.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <thread>

#include "platform/Log.h"

namespace platform {
namespace {

struct Transfer {
    Http::RequestId id = 0;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    HttpRequest request;
    Http::Completion completion;
    HttpResponse response;
    size_t maxBody = 0;
    bool overflow = false;
    bool cancelled = false;
    char errorBuffer[CURL_ERROR_SIZE] = {};
};

size_t onBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    size_t n = size * count;
    if (t->response.body.size() + n > t->maxBody) {
        // Returning a short count makes curl end the transfer with a write error.
        t->overflow = true;
        return 0;
    }
    t->response.body.insert(t->response.body.end(), data, data + n);
    return n;
}

size_t onHeader(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    size_t n = size * count;
    std::string line(data, n);
    // Each status line (after a redirect or a 100 Continue) starts a new response.
    if (line.rfind("HTTP/", 0) == 0) {
        auto sp1 = line.find(' ');
        t->response.statusMessage.clear();
        t->response.statusCode = 0;
        if (sp1 != std::string::npos) {
            auto sp2 = line.find(' ', sp1 + 1);
            std::string code = line.substr(sp1 + 1, sp2 == std::string::npos ? std::string::npos : sp2 - sp1 - 1);
            t->response.statusCode = std::atoi(code.c_str());
            if (sp2 != std::string::npos) {
                std::string msg = line.substr(sp2 + 1);
                while (!msg.empty() && (msg.back() == '\r' || msg.back() == '\n')) msg.pop_back();
                t->response.statusMessage = msg;
            }
        }
    }
    return n;
}

// The curl functions this client calls, resolved from the library on first use so the game
// does not load libcurl (and the thirty libraries it brings) before anything asks the network.
struct CurlApi {
    CURLcode (*global_init)(long);
    CURLM* (*multi_init)();
    CURLMcode (*multi_cleanup)(CURLM*);
    CURLMcode (*multi_add_handle)(CURLM*, CURL*);
    CURLMcode (*multi_remove_handle)(CURLM*, CURL*);
    CURLMcode (*multi_perform)(CURLM*, int*);
    CURLMcode (*multi_poll)(CURLM*, curl_waitfd*, unsigned int, int, int*);
    CURLMsg* (*multi_info_read)(CURLM*, int*);
    CURL* (*easy_init)();
    void (*easy_cleanup)(CURL*);
    CURLcode (*easy_setopt)(CURL*, CURLoption, ...);
    CURLcode (*easy_getinfo)(CURL*, CURLINFO, ...);
    const char* (*easy_strerror)(CURLcode);
    curl_slist* (*slist_append)(curl_slist*, const char*);
    void (*slist_free_all)(curl_slist*);
};

template <class F>
bool resolve(void* lib, const char* name, F& fn) {
    fn = reinterpret_cast<F>(dlsym(lib, name));
    return fn != nullptr;
}

// Loads each library name once per process (kept loaded: curl keeps global state); nullptr
// when it cannot be loaded, after one logged line.
const CurlApi* loadCurl(const std::string& library) {
    static std::mutex mutex;
    static std::map<std::string, std::unique_ptr<CurlApi>> loaded;
    std::lock_guard lock(mutex);
    if (auto it = loaded.find(library); it != loaded.end()) return it->second.get();
    std::unique_ptr<CurlApi> api;
    std::string why;
    if (void* lib = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL)) {
        auto a = std::make_unique<CurlApi>();
        const char* missing = nullptr;
        auto need = [&](const char* name, auto& fn) {
            if (!missing && !resolve(lib, name, fn)) missing = name;
        };
        need("curl_global_init", a->global_init);
        need("curl_multi_init", a->multi_init);
        need("curl_multi_cleanup", a->multi_cleanup);
        need("curl_multi_add_handle", a->multi_add_handle);
        need("curl_multi_remove_handle", a->multi_remove_handle);
        need("curl_multi_perform", a->multi_perform);
        need("curl_multi_poll", a->multi_poll);
        need("curl_multi_info_read", a->multi_info_read);
        need("curl_easy_init", a->easy_init);
        need("curl_easy_cleanup", a->easy_cleanup);
        need("curl_easy_setopt", a->easy_setopt);
        need("curl_easy_getinfo", a->easy_getinfo);
        need("curl_easy_strerror", a->easy_strerror);
        need("curl_slist_append", a->slist_append);
        need("curl_slist_free_all", a->slist_free_all);
        if (missing) {
            why = std::string(missing) + " not found";
            dlclose(lib);
        } else if (a->global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
            why = "curl_global_init failed";  // kept loaded: a failed init may leave state behind
        } else {
            api = std::move(a);
        }
    } else {
        const char* e = dlerror();
        why = e ? e : "not found";
    }
    if (!api) Log::error("http: cannot load " + library + " (" + why + "); network requests are off");
    return (loaded[library] = std::move(api)).get();
}

}  // namespace

struct CurlHttp::State {
    std::string library;
    // The library loads on a thread of its own (thirty-odd files: not in a frame); requests
    // sent meanwhile wait in `transfers` with no handle and start on the first Poll after.
    std::thread loader;
    std::atomic<bool> loaderDone{false};
    const CurlApi* loadedApi = nullptr;  // written by the loader, read after joining it
    bool settled = false;                // the loader was joined
    const CurlApi* curl = nullptr;       // null until loaded, or when it cannot be
    CURLM* multi = nullptr;
    std::map<RequestId, std::unique_ptr<Transfer>> transfers;
    RequestId nextId = 1;
    CurlHttp* owner = nullptr;
    bool polling = false;
};

CurlHttp::CurlHttp(HttpLimits limits, std::string library) : limits_(limits), state_(std::make_unique<State>()) {
    state_->library = std::move(library);
    state_->owner = this;
}

CurlHttp::~CurlHttp() {
    if (state_->loader.joinable()) state_->loader.join();
    const CurlApi* curl = state_->curl;
    if (!curl) return;  // nothing was ever handed to curl
    for (auto& [id, t] : state_->transfers) {
        if (!t->easy) continue;
        curl->multi_remove_handle(state_->multi, t->easy);
        curl->easy_cleanup(t->easy);
        curl->slist_free_all(t->headers);
    }
    curl->multi_cleanup(state_->multi);
}

namespace {
void start(CurlHttp::State& st, const HttpLimits& limits, Transfer& t);

// The library starts loading when a request is first polled for, not when it is sent: the
// loop polls in the frame after, so a request is late by at most that frame, and a run that
// ends in the frame it sent its first request (a one-frame screenshot, which could not have
// written a byte of it) never loads the thirty-odd files.
void startLoading(CurlHttp::State& st) {
    if (st.loader.joinable() || st.settled || st.transfers.empty()) return;
    st.loader = std::thread([s = &st] {
        s->loadedApi = loadCurl(s->library);
        s->loaderDone = true;
    });
}

// Takes over the loaded library and starts the requests that waited for it.
void settle(CurlHttp::State& st, const HttpLimits& limits) {
    if (st.settled || !st.loaderDone) return;
    st.loader.join();
    st.settled = true;
    const CurlApi* curl = st.loadedApi;
    CURLM* multi = curl ? curl->multi_init() : nullptr;
    if (multi) {
        st.curl = curl;
        st.multi = multi;
    } else if (curl) {
        Log::error("http: curl_multi_init failed; network requests are off");
    }
    for (auto& [id, t] : st.transfers)
        if (!t->easy && !t->cancelled) start(st, limits, *t);
}

void start(CurlHttp::State& st, const HttpLimits& limits_, Transfer& t) {
    CURL* e = st.curl ? st.curl->easy_init() : nullptr;
    if (!e) {
        // As with no network: the request fails on the next Poll.
        t.cancelled = true;
        t.response.error = st.curl ? "curl_easy_init failed" : "network library unavailable";
        return;
    }
    const CurlApi& curl = *st.curl;
    t.easy = e;
    curl.easy_setopt(e, CURLOPT_URL, t.request.url.c_str());
    curl.easy_setopt(e, CURLOPT_PRIVATE, &t);
    curl.easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl.easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl.easy_setopt(e, CURLOPT_MAXREDIRS, 5L);
    curl.easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl.easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    // At least 1 ms: curl reads 0 as no limit at all.
    curl.easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS,
                     std::max(1L, static_cast<long>(limits_.connectTimeoutSeconds * 1000)));
    curl.easy_setopt(e, CURLOPT_TIMEOUT_MS, std::max(1L, static_cast<long>(limits_.totalTimeoutSeconds * 1000)));
    curl.easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits_.maxBodyBytes));
    curl.easy_setopt(e, CURLOPT_WRITEFUNCTION, &onBody);
    curl.easy_setopt(e, CURLOPT_WRITEDATA, &t);
    curl.easy_setopt(e, CURLOPT_HEADERFUNCTION, &onHeader);
    curl.easy_setopt(e, CURLOPT_HEADERDATA, &t);
    curl.easy_setopt(e, CURLOPT_ERRORBUFFER, t.errorBuffer);
    curl.easy_setopt(e, CURLOPT_USERAGENT, "nonogram/1.0");
    if (t.request.method == "POST") {
        std::string type = "Content-Type: ";
        type += t.request.contentType.empty() ? std::string("application/octet-stream") : t.request.contentType;
        t.headers = curl.slist_append(t.headers, type.c_str());
        curl.easy_setopt(e, CURLOPT_HTTPHEADER, t.headers);
        curl.easy_setopt(e, CURLOPT_POST, 1L);
        curl.easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t.request.body.size()));
        curl.easy_setopt(e, CURLOPT_POSTFIELDS, t.request.body.data());
    }
    if (curl.multi_add_handle(st.multi, e) != CURLM_OK) {
        t.cancelled = true;  // completes with Error on the next Poll
        t.response.error = "curl_multi_add_handle failed";
    }
}
}  // namespace

Http::RequestId CurlHttp::Send(HttpRequest request, Completion completion) {
    auto t = std::make_unique<Transfer>();
    t->id = state_->nextId++;
    t->request = std::move(request);
    t->completion = std::move(completion);
    t->maxBody = limits_.maxBodyBytes;
    t->response.url = t->request.url;
    RequestId id = t->id;
    if (state_->settled) start(*state_, limits_, *t);
    state_->transfers.emplace(id, std::move(t));
    return id;
}

void CurlHttp::Cancel(RequestId id) {
    auto it = state_->transfers.find(id);
    if (it == state_->transfers.end() || it->second->cancelled) return;
    it->second->cancelled = true;
    it->second->response.error = "cancelled";
}

size_t CurlHttp::pending() const { return state_->transfers.size(); }

void CurlHttp::Wait(int milliseconds) {
    if (state_->transfers.empty()) return;
    startLoading(*state_);
    if (!state_->settled) {
        // Still loading: a short nap, the next Poll looks again.
        std::this_thread::sleep_for(std::chrono::milliseconds(std::clamp(milliseconds, 0, 2)));
        return;
    }
    if (!state_->curl) return;  // only failures are pending: the next Poll delivers them
    state_->curl->multi_poll(state_->multi, nullptr, 0, milliseconds, nullptr);
}

void CurlHttp::Poll() {
    // A completion may poll again (a nested frame in a test); finishing twice would be wrong.
    if (state_->polling) return;
    state_->polling = true;
    startLoading(*state_);
    settle(*state_, limits_);
    const CurlApi* curl = state_->curl;
    std::vector<std::unique_ptr<Transfer>> done;
    int running = 0;
    if (curl) curl->multi_perform(state_->multi, &running);
    int queued = 0;
    while (CURLMsg* msg = curl ? curl->multi_info_read(state_->multi, &queued) : nullptr) {
        if (msg->msg != CURLMSG_DONE) continue;
        char* priv = nullptr;
        curl->easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &priv);
        auto* t = reinterpret_cast<Transfer*>(priv);
        if (!t || t->cancelled) continue;
        CURLcode code = msg->data.result;
        HttpResponse& r = t->response;
        if (code == CURLE_OK) {
            r.state = HttpState::Finished;
            long status = 0;
            curl->easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &status);
            r.statusCode = static_cast<int>(status);
        } else {
            curl_off_t connectTime = 0;
            curl->easy_getinfo(t->easy, CURLINFO_CONNECT_TIME_T, &connectTime);
            if (code == CURLE_OPERATION_TIMEDOUT)
                r.state = connectTime == 0 ? HttpState::ConnectionTimedOut : HttpState::TimedOut;
            else
                r.state = HttpState::Error;
            if (t->overflow || code == CURLE_FILESIZE_EXCEEDED)
                r.error = "body larger than " + std::to_string(t->maxBody) + " bytes";
            else
                r.error = t->errorBuffer[0] ? t->errorBuffer : curl->easy_strerror(code);
            r.body.clear();
            r.body.shrink_to_fit();
        }
        auto it = state_->transfers.find(t->id);
        done.push_back(std::move(it->second));
        state_->transfers.erase(it);
    }
    for (auto it = state_->transfers.begin(); it != state_->transfers.end();) {
        if (it->second->cancelled) {
            Transfer& t = *it->second;
            t.response.state = t.response.error == "cancelled" ? HttpState::Aborted : HttpState::Error;
            t.response.body.clear();
            done.push_back(std::move(it->second));
            it = state_->transfers.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& t : done) {
        if (!t->easy) continue;
        curl->multi_remove_handle(state_->multi, t->easy);
        curl->easy_cleanup(t->easy);
        t->easy = nullptr;
        curl->slist_free_all(t->headers);
        t->headers = nullptr;
    }
    state_->polling = false;
    // Completions run last, with the client consistent, so they may start new requests.
    for (auto& t : done) {
        if (!t->completion) continue;
        try {
            t->completion(t->response);
        } catch (const std::exception& e) {
            Log::error(std::string("http: completion for ") + t->request.url + " failed: " + e.what());
        } catch (...) {
            // The other completions of this poll must still run, or their owners wait forever.
            Log::error(std::string("http: completion for ") + t->request.url + " failed");
        }
    }
}

HttpLimits CurlHttp::LimitsFrom(const Settings& settings) {
    HttpLimits limits;
    auto within = [&](const char* key, double def, double most) {
        double v = settings.getDouble(key, def);
        if (std::isfinite(v) && v > 0 && v <= most) return v;
        Log::warning(std::string("http: setting ") + key + " out of range, using " + std::to_string(def));
        return def;
    };
    limits.connectTimeoutSeconds = within("httpConnectTimeoutSeconds", limits.connectTimeoutSeconds, 86400);
    limits.totalTimeoutSeconds = within("httpTotalTimeoutSeconds", limits.totalTimeoutSeconds, 86400);
    limits.maxBodyBytes =
        static_cast<size_t>(within("httpMaxBodyBytes", static_cast<double>(limits.maxBodyBytes), double(1u << 30)));
    return limits;
}

}  // namespace platform
