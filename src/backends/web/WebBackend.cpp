// WebBackend.cpp: the browser back end's C++ half. The page's script (web/shell/page.js,
// `Module.page`) owns the canvas, the events, IndexedDB, fetch and Web Audio; the calls
// between the two halves are the EM_JS functions below and the web_* functions the page calls.
// Outside Emscripten this file builds nothing.
#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "backends/web/InstallWeb.h"
#include "backends/web/Raster.h"
#include "backends/web/StbFont.h"
#include "backends/web/WebPreferenceStore.h"
#include "backends/web/WebUrls.h"
#include "engine/App.h"
#include "engine/AppContext.h"
#include "engine/Display.h"
#include "engine/DrawList.h"
#include "engine/FrontEnd.h"
#include "engine/SnapshotRegistry.h"
#include "platform/Audio.h"
#include "platform/Clock.h"
#include "platform/Host.h"
#include "platform/Http.h"
#include "platform/HttpRemoteSettings.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/StoredLocalNotifications.h"

// ---- The page's half, called from here.
// clang-format off
EM_JS(char*, web_page_stored_prefs, (), {
    return allocateUTF8(Module.page.storedPrefs || "[]");
});
// Strings cross as addresses of UTF-8 bytes in the program's memory. UTF8ToString makes a script
// string before the page's method runs, so the caller may free its own text once the call returns.
EM_JS(void, web_page_commit_prefs, (const char* json), { Module.page.commitPrefs(UTF8ToString(json)); });
EM_JS(int, web_page_width, (), { return Module.page.pixelWidth(); });
EM_JS(int, web_page_height, (), { return Module.page.pixelHeight(); });
// The picture goes over as a bare address with no copy made here. Raster may move its pixels when
// the size changes, so the address is good only for the call.
EM_JS(void, web_page_blit, (const uint8_t* px, int w, int h, int x0, int y0, int x1, int y1), {
    Module.page.blit(px, w, h, x0, y0, x1, y1);
});
EM_JS(void, web_page_schedule, (int sleeps, double wakeIn), { Module.page.schedule(!!sleeps, wakeIn); });
EM_JS(void, web_page_back_settled, (int movedToBack), { Module.page.backSettled(!!movedToBack); });
// The slice copies the body out of the program's memory. That is needed because the request it
// belongs to is gone once Send returns, while the fetch goes on.
EM_JS(void, web_page_fetch, (int id, const char* url, const char* method, const uint8_t* body, int bodyLen,
                             const char* contentType, double connectMs, double totalMs, double maxBytes), {
    Module.page.fetch(id, UTF8ToString(url), UTF8ToString(method), HEAPU8.slice(body, body + bodyLen),
                      UTF8ToString(contentType), connectMs, totalMs, maxBytes);
});
EM_JS(void, web_page_abort, (int id), { Module.page.abort(id); });
EM_JS(int, web_page_sound_known, (const char* key), { return Module.page.soundKnown(UTF8ToString(key)) ? 1 : 0; });
// Copied for the same reason as a request's body: the loaded file is freed as soon as hand
// returns.
EM_JS(void, web_page_sound_bytes, (const char* key, const uint8_t* bytes, int len), {
    Module.page.soundBytes(UTF8ToString(key), HEAPU8.slice(bytes, bytes + len));
});
EM_JS(void, web_page_effect, (const char* key, double volume), { Module.page.effect(UTF8ToString(key), volume); });
EM_JS(void, web_page_music, (const char* key, int loop), { Module.page.music(UTF8ToString(key), !!loop); });
EM_JS(void, web_page_music_stop, (), { Module.page.musicStop(); });
EM_JS(void, web_page_music_pause, (int paused), { Module.page.musicPause(!!paused); });
EM_JS(void, web_page_music_volume, (double volume), { Module.page.musicVolume(volume); });
EM_JS(int, web_page_open_url, (const char* url), { return Module.page.openUrl(UTF8ToString(url)) ? 1 : 0; });
EM_JS(int, web_page_notify, (const char* title, const char* text), {
    return Module.page.notify(UTF8ToString(title), UTF8ToString(text)) ? 1 : 0;
});
EM_JS(void, web_page_want_notifications, (), { Module.page.wantNotifications(); });
// The text is allocated on the program's heap and belongs to the caller, which frees it through
// takeString.
EM_JS(char*, web_page_origin, (), { return allocateUTF8(location.origin); });
// clang-format on

namespace platform::web {
namespace {

// Takes over a string the page allocated: copies it, then frees it. Null gives an empty string.
// Use it only on memory passed over for good, since the pointer is dead afterwards.
std::string takeString(char* s) {
    std::string out = s ? s : "";
    std::free(s);
    return out;
}

// ---- The canvas.
class WebFrontEnd : public engine::FrontEnd {
public:
    WebFrontEnd(const Resources& res, std::unique_ptr<StbFonts> fonts)
        : fonts_(std::move(fonts)), raster_(res, *fonts_) {}

    void Push(const engine::InputEvent& e) { events_.push_back(e); }
    // Moves the events gathered since the last poll to the end of `out`, in the order they
    // arrived. Clearing the queue makes sure none is handed over twice.
    void PollEvents(std::vector<engine::InputEvent>& out) override {
        out.insert(out.end(), events_.begin(), events_.end());
        events_.clear();
    }
    engine::Vec2 WindowPixels() const override {
        // A canvas that reports 0 counts as 1 by 1, so nobody dividing by the window's size meets
        // a zero.
        return {static_cast<float>(std::max(1, web_page_width())), static_cast<float>(std::max(1, web_page_height()))};
    }
    engine::TextMetrics* textMetrics() const override { return fonts_.get(); }
    // Draws the damage into the kept pixels and puts only those rectangles on the canvas; the
    // whole picture after a resize or when the page shows again.
    bool Draw(const engine::DrawList& list, const engine::Damage& damage) override {
        engine::Damage drawn = damage;
        if (forceRedraw_) {
            // A full redraw makes the single rectangles pointless, so they are cleared. The
            // caller's damage is const and stays as it was; only the copy changes.
            drawn.full = true;
            drawn.rects.clear();
        }
        forceRedraw_ = false;
        // Asked after the forced redraw is merged in, so a page shown again is redrawn even when
        // the app reports no damage. False tells the caller that the canvas was left alone.
        if (drawn.none()) {
            raster_.EndFrame();
            return false;
        }
        for (const engine::PixelRect& r : raster_.Draw(list, drawn))
            web_page_blit(raster_.pixels().data(), raster_.width(), raster_.height(), r.x0, r.y0, r.x1, r.y1);
        raster_.EndFrame();
        return true;
    }
    // Draws the list in full first, so the pixels read back show this list and not the last one
    // drawn. The canvas is updated as well, because it goes through the ordinary Draw.
    bool Capture(const engine::DrawList& list, int& w, int& h, std::vector<uint8_t>& rgba) override {
        engine::Damage all;
        all.full = true;
        Draw(list, all);
        return ReadPixels(w, h, rgba);
    }
    // Copies the kept pixels without drawing. Before the first draw the size is 0 by 0 and the
    // answer is false.
    bool ReadPixels(int& w, int& h, std::vector<uint8_t>& rgba) override {
        w = raster_.width();
        h = raster_.height();
        rgba = raster_.pixels();
        return w > 0 && h > 0;
    }
    void ForceRedraw() { forceRedraw_ = true; }

private:
    // Must stay declared before raster_, which keeps a reference to these fonts: members are built
    // in this order and destroyed in reverse.
    std::unique_ptr<StbFonts> fonts_;
    Raster raster_;
    bool forceRedraw_ = false;
    std::vector<engine::InputEvent> events_;
};

// ---- HTTP through fetch, to the page's own origin only.
class WebHttp : public Http {
public:
    explicit WebHttp(std::string origin) : origin_(std::move(origin)) {}
    // Gives out an id and either hands the request to the page or queues a failure. A completion
    // never runs inside this call, even for a refused request; it waits in done_ for Poll. Callers
    // can therefore store the id before any answer arrives.
    RequestId Send(HttpRequest request, Completion completion) override {
        const RequestId id = next_++;
        HttpResponse failed;
        failed.url = request.url;
        // The game talks to the site it was served from; an address elsewhere (from a
        // downloaded setting, say) is refused rather than fetched.
        if (!sameOrigin(origin_, request.url)) {
            failed.state = HttpState::Error;
            failed.error = "not the page's own site: " + request.url;
            done_.push_back({id, std::move(completion), std::move(failed)});
            return id;
        }
        if (request.method != "GET" && request.method != "POST") {
            failed.error = "unsupported method " + request.method;
            done_.push_back({id, std::move(completion), std::move(failed)});
            return id;
        }
        // Entered before the page is asked, so an answer finds its entry however soon it comes.
        pending_[id] = {std::move(completion), request.url};
        // A POST that names no type is sent as plain bytes; a GET's type is passed on as given.
        const std::string type =
            request.method == "POST" && request.contentType.empty() ? "application/octet-stream" : request.contentType;
        // The id crosses as an int and comes back through web_http_done. The limits are held in
        // seconds and the page wants milliseconds, so 10 seconds goes over as 10000.
        web_page_fetch(static_cast<int>(id), request.url.c_str(), request.method.c_str(),
                       reinterpret_cast<const uint8_t*>(request.body.data()), static_cast<int>(request.body.size()),
                       type.c_str(), limits_.connectTimeoutSeconds * 1000, limits_.totalTimeoutSeconds * 1000,
                       static_cast<double>(limits_.maxBodyBytes));
        return id;
    }
    // Still answers the caller, with state Aborted, at the next Poll. An id that is unknown or
    // already finished is left alone, so a response waiting in done_ is delivered as it was.
    void Cancel(RequestId id) override {
        auto it = pending_.find(id);
        if (it == pending_.end()) return;
        web_page_abort(static_cast<int>(id));
        HttpResponse r;
        r.state = HttpState::Aborted;
        r.url = it->second.url;
        r.error = "cancelled";
        done_.push_back({id, std::move(it->second.completion), std::move(r)});
        pending_.erase(it);
    }
    void Poll() override {
        // Completions may start requests of their own: run only those done before this call.
        std::deque<Done> now;
        // Swapping leaves done_ empty, so requests refused or cancelled by a completion queue up
        // for the next Poll and don't disturb the list being walked.
        now.swap(done_);
        for (auto& d : now)
            if (d.completion) d.completion(d.response);
    }
    // Counts answers not yet delivered as well as requests still out, so zero means no completion
    // is waiting.
    size_t pending() const override { return pending_.size() + done_.size(); }
    // Moves a request from pending_ to done_ with its response. The URL is filled in from the
    // request, since web_http_done doesn't carry it. Whichever of Finish and Cancel comes first
    // removes the entry, so each request is completed once.
    void Finish(RequestId id, HttpResponse r) {
        auto it = pending_.find(id);
        if (it == pending_.end()) return;  // cancelled meanwhile
        r.url = it->second.url;
        done_.push_back({id, std::move(it->second.completion), std::move(r)});
        pending_.erase(it);
    }

private:
    struct Pending {
        Completion completion;
        std::string url;
    };
    struct Done {
        RequestId id;
        Completion completion;
        HttpResponse response;
    };
    std::string origin_;
    HttpLimits limits_;
    RequestId next_ = 1;
    std::map<RequestId, Pending> pending_;
    std::deque<Done> done_;
};

// ---- Web Audio: the page decodes and plays; the files come from the packed assets.
class WebAudio : public Audio {
public:
    explicit WebAudio(const Resources& res) : res_(res) {}
    // Makes sure the page has the sound's bytes before naming it. A missing file is silent here,
    // apart from the one warning hand logs.
    void PlayEffect(const std::string& path, float volume) override {
        if (hand(path)) web_page_effect(path.c_str(), volume);
    }
    // The handle is an index into prepared_, which only grows, so handles stay valid for the
    // object's lifetime. Preparing the same path twice gives two handles to one sound. A missing
    // file gives -1, which PlayPrepared ignores.
    int PrepareEffect(const std::string& path) override {
        if (!hand(path)) return -1;
        prepared_.push_back(path);
        return static_cast<int>(prepared_.size()) - 1;
    }
    void PlayPrepared(int handle, float volume) override {
        if (handle >= 0 && static_cast<size_t>(handle) < prepared_.size())
            web_page_effect(prepared_[static_cast<size_t>(handle)].c_str(), volume);
    }
    void PlayMusic(const std::string& path, bool loop) override {
        // Leaves before touching the state, so asking for a missing track lets the current music
        // play on.
        if (!hand(path)) return;
        playing_ = true;
        // New music starts unpaused, even if the last track was paused.
        paused_ = false;
        web_page_music(path.c_str(), loop ? 1 : 0);
    }
    void StopMusic() override {
        playing_ = false;
        web_page_music_stop();
    }
    void PauseMusic(bool paused) override {
        paused_ = paused;
        web_page_music_pause(paused ? 1 : 0);
    }
    // The volume is kept apart from the mute, so a change made while muted takes effect later: at
    // 0.6, muting sends 0 and unmuting sends 0.6 again.
    void SetMusicVolume(float volume) override {
        volume_ = volume;
        apply();
    }
    float MusicVolume() const override { return volume_; }
    void SetMusicMute(bool mute) override {
        muted_ = mute;
        apply();
    }
    // Answered from the calls made on this object, without asking the page.
    bool MusicPlaying() const override { return playing_ && !paused_; }

private:
    void apply() { web_page_music_volume(muted_ ? 0.0 : volume_); }
    // Hands the file's bytes to the page once; false for a missing file.
    bool hand(const std::string& path) {
        // The page is asked first, so bytes it already holds are neither loaded nor copied again.
        if (web_page_sound_known(path.c_str())) return true;
        if (missing_.count(path)) return false;
        auto bytes = res_.LoadBytes(path);
        // An empty file counts as missing. The path is remembered, so the load isn't tried again
        // and the warning appears once.
        if (!bytes || bytes->empty()) {
            missing_[path] = true;
            Log::warning("sound not found: " + path);
            return false;
        }
        web_page_sound_bytes(path.c_str(), bytes->data(), static_cast<int>(bytes->size()));
        return true;
    }
    const Resources& res_;
    std::vector<std::string> prepared_;
    std::map<std::string, bool> missing_;
    bool playing_ = false, paused_ = false, muted_ = false;
    float volume_ = 1.0f;
};

class WebHost : public Host {
public:
    WebHost(std::string id, std::string version, std::string name, PlatformKind kind)
        : id_(std::move(id)), version_(std::move(version)), name_(std::move(name)), kind_(kind) {}
    std::string applicationIdentifier() const override { return id_; }
    std::string version() const override { return version_; }
    std::string displayName() const override { return name_; }
    PlatformKind platform() const override { return kind_; }
    std::filesystem::path persistentDataPath() const override { return "/data"; }
    std::vector<std::string> installedPackages() const override { return {}; }
    // Links open in a new tab, and only web ones: a "javascript:" or "file:" address from a
    // downloaded setting is never followed.
    bool openUrl(const std::string& url) override {
        if (!openableLink(url)) return false;
        return web_page_open_url(url.c_str()) != 0;
    }
    // Only notes the wish. web_frame picks it up after the frame and tells the page, which acts on
    // it.
    void moveTaskToBack() override { movedToBack_ = true; }
    float masterVolume() const override { return volume_; }
    void setMasterVolume(float v) override { volume_ = v; }
    // Reading clears the note, so one request to leave answers one press of the back key.
    bool takeMovedToBack() {
        const bool m = movedToBack_;
        movedToBack_ = false;
        return m;
    }

private:
    std::string id_, version_, name_;
    PlatformKind kind_;
    bool movedToBack_ = false;
    float volume_ = 1.0f;
};

// The page asks the player's leave to notify at a tap after the first reminder is scheduled
// (browsers ask only on a gesture, and a game never reminded needs no leave).
class WebNotifications : public StoredLocalNotifications {
public:
    WebNotifications(PreferenceStore& store, const Clock& clock)
        : StoredLocalNotifications(store, clock, [](const LocalNotification& n) {
              return web_page_notify(n.title.c_str(), n.text.c_str()) != 0;
          }) {}
    void Schedule(const LocalNotification& n, double secondsFromNow) override {
        // Said before the reminder is stored, and on every Schedule: this class keeps no record of
        // having asked, so it is the page that has to cope with repeats.
        web_page_want_notifications();
        StoredLocalNotifications::Schedule(n, secondsFromNow);
    }
};

// What the page's calls need to find, since they arrive as plain C functions with no object. The
// pointers don't own anything: the app context holds the objects. Each is null until installWeb or
// runFrames sets it, which is why the web_* functions test before use.
struct Web {
    WebFrontEnd* frontEnd = nullptr;
    WebHttp* http = nullptr;
    WebHost* host = nullptr;
    WebPreferenceStore* prefs = nullptr;
    engine::App* app = nullptr;
    std::function<void()> frame;
    // Set when a back key arrives and cleared by the frame that answers it.
    bool backPending = false;
};
// The one Web, built at first use, so it is ready whichever of installWeb, runFrames or a page
// call comes first.
Web& web() {
    static Web w;
    return w;
}

}  // namespace

// Builds each service, gives the context a share in it, then registers its bare address. Resources
// and Clock must already be provided. The order matters: remote settings need Http, and
// notifications need the preference store. The pointers put into web() are what switches on the
// matching page calls.
void installWeb(engine::AppContext& c) {
    auto& res = c.services.get<Resources>();

    auto prefs =
        std::make_shared<WebPreferenceStore>([](const std::string& json) { web_page_commit_prefs(json.c_str()); });
    // Unreadable preferences are no reason to stop: the game starts with an empty store and a
    // warning.
    if (!prefs->Load(takeString(web_page_stored_prefs())))
        Log::warning("the stored preferences were unreadable; starting from none");
    c.own(prefs);
    c.services.provide<PreferenceStore>(prefs.get());
    web().prefs = prefs.get();

    auto http = std::make_shared<WebHttp>(takeString(web_page_origin()));
    c.own(http);
    c.services.provide<Http>(http.get());
    web().http = http.get();
    engine::Services* services = &c.services;
    // The store is passed as a lookup and found when it is needed, not fixed now. The lookup keeps
    // the address of the context's services, so the context has to outlive it.
    auto remote = std::make_shared<HttpRemoteSettings>(
        http.get(), [services] { return services->find<PreferenceStore>(); },
        c.settings.getString("remoteSettingsUrl", ""));
    c.own(remote);
    c.services.provide<RemoteSettings>(remote.get());

    auto regular = res.LoadBytes("fonts/DejaVuSans.ttf"), bold = res.LoadBytes("fonts/DejaVuSans-Bold.ttf");
    // Without both fonts no text could be measured or drawn, so start-up ends here with a clear
    // message.
    if (!regular || !bold) throw std::runtime_error("the game's fonts are missing from the packed assets (fonts/)");
    auto fe = std::make_shared<WebFrontEnd>(res, std::make_unique<StbFonts>(std::move(*regular), std::move(*bold)));
    auto display = std::make_shared<engine::Display>();
    // Display holds bare pointers into the front end, which also owns the text metrics, so the
    // context is given the front end as well as the display.
    display->frontEnd = fe.get();
    display->textMetrics = fe->textMetrics();
    c.own(fe);
    c.own(display);
    c.services.provide<engine::Display>(display.get());
    web().frontEnd = fe.get();

    auto audio = std::make_shared<WebAudio>(res);
    c.own(audio);
    c.services.provide<Audio>(audio.get());

    auto host = std::make_shared<WebHost>(c.settings.getString("applicationIdentifier", "com.velmor.nonogram"),
                                          c.settings.getString("version", "1.0.0"),
                                          c.settings.getString("displayName", "Nonogram"), c.platform);
    c.own(host);
    c.services.provide<Host>(host.get());
    web().host = host.get();

    // Reminders: shown through the Notifications API where the player allowed it; otherwise
    // they stay the game's own (what it shows when it is opened).
    auto* clock = c.services.find<Clock>();
    auto notifications = std::make_shared<WebNotifications>(*prefs, *clock);
    c.own(notifications);
    // One object is registered under two types: users of the plain interface and those needing the
    // stored reminders must see the same list.
    c.services.provide<LocalNotifications>(notifications.get());
    c.services.provide<StoredLocalNotifications>(notifications.get());
}

// Returns at once; there is no loop here. It stores the frame function and asks the page for the
// first frame, and web_frame then asks for each next one. The app is kept by address, so it must
// live as long as the page calls in.
void runFrames(engine::App& app, std::function<void()> frame) {
    web().app = &app;
    web().frame = std::move(frame);
    web_page_schedule(0, -1);
}

}  // namespace platform::web

// ---- Called by the page.
using platform::web::web;
extern "C" {

// One turn of the loop: run the frame, settle a back press, then tell the page when to call again.
// Before runFrames has been called it does nothing and asks for no further frame.
EMSCRIPTEN_KEEPALIVE void web_frame() {
    auto& w = web();
    if (!w.app || !w.frame) return;
    w.frame();
    // Has to follow the frame, because the app handles the key in there and only then is it known
    // whether it asked to go to the back. The page is told either way, so a press the app used
    // itself is settled too.
    if (w.backPending) {
        w.backPending = false;
        web_page_back_settled(w.host && w.host->takeMovedToBack() ? 1 : 0);
    }
    // Asked after the frame, so work the frame has just started counts against sleeping.
    const engine::App::Idle idle = w.app->idle();
    web_page_schedule(idle.sleeps ? 1 : 0, idle.wakeIn);
}

// type: 0 down (key: 1 when the press crosses), 1 move, 2 up, 3 back key, 4 hidden, 5 shown,
// 6 resized, 7 key down, 8 key up (key: an engine::Key)
EMSCRIPTEN_KEEPALIVE void web_event(int type, double x, double y, int touch, int key) {
    auto& w = web();
    // Events arriving before installWeb has made the front end are dropped.
    if (!w.frontEnd) return;
    using T = engine::InputEvent::Type;
    // Starts as a pointer move with no particular key; the cases below change only what differs.
    engine::InputEvent e{T::PointerMove, 0, {static_cast<float>(x), static_cast<float>(y)}, engine::Key::Other, !touch};
    switch (type) {
        case 0:
            e.type = T::PointerDown;
            // For a press, `key` is a yes or no and not a key code.
            e.crosses = key != 0;
            break;
        case 1: e.type = T::PointerMove; break;
        case 2: e.type = T::PointerUp; break;
        case 3:
            e.type = T::KeyDown;
            // The app sees the back key as Escape. The pending mark makes the next web_frame
            // report how it was taken.
            e.key = engine::Key::Escape;
            w.backPending = true;
            break;
        case 4: e.type = T::Pause; break;
        case 5:
            e.type = T::Resume;
            w.frontEnd->ForceRedraw();
            break;
        // No event is queued: the new size is read through WindowPixels, and the forced redraw
        // makes the next Draw a full one.
        case 6: w.frontEnd->ForceRedraw(); return;
        case 7:
        case 8:
            e.type = type == 7 ? T::KeyDown : T::KeyUp;
            // Checked before the cast, so a number outside engine::Key is dropped and never
            // becomes an invalid key. Other itself is still allowed.
            if (key < 0 || key > static_cast<int>(engine::Key::Other)) return;
            e.key = static_cast<engine::Key>(key);
            break;
        default: return;
    }
    w.frontEnd->Push(e);
    // The back key is answered in the frame it arrives in, then let go as on the desktop.
    if (type == 3) {
        // A copy of the press with only the type changed, queued right behind it, so both are
        // polled together and the key never stays held.
        engine::InputEvent up = e;
        up.type = T::KeyUp;
        w.frontEnd->Push(up);
    }
}

// state: 0 finished, 1 error, 2 aborted, 3 connect timeout, 4 timeout
EMSCRIPTEN_KEEPALIVE void web_http_done(int id, int state, int status, const char* statusText, const uint8_t* body,
                                        int bodyLen, const char* error) {
    auto& w = web();
    if (!w.http) return;
    platform::HttpResponse r;
    // A state outside the listed numbers falls through to Error, so an unexpected answer still
    // completes its request.
    r.state = state == 0   ? platform::HttpState::Finished
              : state == 2 ? platform::HttpState::Aborted
              : state == 3 ? platform::HttpState::ConnectionTimedOut
              : state == 4 ? platform::HttpState::TimedOut
                           : platform::HttpState::Error;
    // Finished means a reply came, whatever its status: state 0 with status 404 stays Finished,
    // and the caller has to look at statusCode.
    if (r.state == platform::HttpState::Finished) {
        r.statusCode = status;
        r.statusMessage = statusText ? statusText : "";
        // Copied into the response, so the page's buffer isn't needed after this call.
        if (body && bodyLen > 0) r.body.assign(body, body + bodyLen);
    } else {
        r.error = error ? error : "failed";
    }
    // Only queues the response. The caller's completion runs at the next Poll, inside the game's
    // own turn and not in the middle of a page callback.
    w.http->Finish(static_cast<platform::Http::RequestId>(id), std::move(r));
}

// Passes the page's word on why preferences aren't being saved to the store, with null taken as an
// empty reason. Ignored until installWeb has made the store.
EMSCRIPTEN_KEEPALIVE void web_storage_state(const char* why) {
    if (web().prefs) web().prefs->setUnsavedReason(why ? why : "");
}

}  // extern "C"
#endif  // __EMSCRIPTEN__
