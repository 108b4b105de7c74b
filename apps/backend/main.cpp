// main.cpp: nonogram-backend --port P [--root DIR] [--fault SPEC]... [--analytics-file FILE]
// The tests' stand-in for what the maker does not run (the ad networks) plus fault injection.
// Binds 127.0.0.1 only; the first line on standard output is "listening on 127.0.0.1:PORT".
#include <malloc.h>

#include <csignal>
#include <cstdio>
#include <iostream>

#include <CLI/CLI.hpp>

#include "BackendServer.h"
#include "InstalledData.h"

namespace {
// Reads the options, binds the server, announces its port and serves until SIGTERM or SIGINT stops
// it through gServer. Fault texts are parsed before the server is built, so a bad one ends the run
// with code 2; a failed bind gives 1. gServer is set before the handlers are installed and cleared
// once Listen returns.
backend::BackendServer* gServer = nullptr;
void onSignal(int) {
    if (gServer) gServer->Stop();
}
}  // namespace

int main(int argc, char** argv) {
    CLI::App cli{
        "A test stand-in for the nonogram game's servers, on loopback only: the simulated ad networks (/ads/...), "
        "fault injection (--fault) and the request log (/_requests) for tests, beside a copy of the maker's site. "
        "The maker's own site is static files and an analytics log served by nginx (backend/nginx); this program "
        "is not meant to face players."};
    cli.set_version_flag("--version", "nonogram-backend " NONOGRAM_VERSION);
    int port = 18080;
    const auto installedSite = installedData(NONOGRAM_INSTALLED_SITE);
    std::string root = installedSite ? installedSite->string() : NONOGRAM_BACKEND_SITE;
    std::vector<std::string> faultTexts;
    std::string analyticsFile;
    cli.add_option("--port", port, "port on 127.0.0.1 (0: any free port)")->required();
    cli.add_option("--root", root, "site folder to serve");
    cli.add_option("--fault", faultTexts, "misbehave: status:CODE, delay:MS, drop, truncate, garbage, endless [@PATH]");
    cli.add_option("--analytics-file", analyticsFile, "also append received analytics events to this JSON-lines file");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::Success& e) {
        return cli.exit(e);
    } catch (const CLI::ParseError& e) {
        std::cerr << "error: " << e.what() << "\n";
        return 2;
    }

    std::vector<backend::FaultSpec> faults;
    for (const std::string& t : faultTexts) {
        std::string error;
        auto f = backend::FaultSpec::Parse(t, &error);
        if (!f) {
            std::cerr << error << "\n";
            return 2;
        }
        faults.push_back(*f);
    }
    // Bodies of up to a megabyte pass through every worker: with the allocator's own sliding
    // threshold each worker's arena would keep the largest it has seen, tens of workers over.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
    std::signal(SIGPIPE, SIG_IGN);
    backend::BackendServer server(root, faults, analyticsFile);
    int bound = server.Bind(port);
    if (bound < 0) {
        std::cerr << "cannot bind 127.0.0.1:" << port << "\n";
        return 1;
    }
    gServer = &server;
    std::signal(SIGTERM, onSignal);
    std::signal(SIGINT, onSignal);
    std::cout << "listening on 127.0.0.1:" << bound << std::endl;
    server.Listen();
    gServer = nullptr;
    return 0;
}
