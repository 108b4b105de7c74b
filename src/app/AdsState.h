// AdsState.h: the ad mediation's side of headless runs: the snapshot member "ads" (the
// configuration, every adapter's loaded flags and priorities, the current banner,
// PopVideoTimes, what the networks have on screen, the cancel messages heard) and the script
// command "ad" that acts on a full-screen ad like a person (close it, watch it to the end),
// waits on real time for the network, or makes a request (see AdsState.cpp).
#pragma once

namespace engine {
class Scene;
class ScriptCommands;
class Services;
class SnapshotRegistry;
}  // namespace engine

namespace app {

void registerAdScriptCommands(engine::ScriptCommands& commands);
void registerAdSnapshot(engine::SnapshotRegistry& snapshot, engine::Services& services, engine::Scene& scene);

}  // namespace app
