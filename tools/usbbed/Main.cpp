// tonvane-usb-bed: puts emulated interfaces into a umockdev test bed and runs a program that
// joins it, so that a USB tool such as dfu-util sees them as it would see real ones.
//
//   tonvane-usb-bed MODELS [-- COMMAND [ARGUMENT...]]
//
// MODELS names the interfaces as TONVANE_EMULATE does ("kordan6", "kordan2-update@1.0.6,kordan6").
// Without a command it starts a shell; when the program ends, each interface's state is printed.

#include "UmockdevHost.h"
#include "device/emulated/EmulatedBus.h"

#include <csignal>
#include <cstdlib>
#include <iostream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace
{
std::string describe (const SRK::Emulated::EmulatedInterface& iface)
{
    const auto id = iface.identity();
    const auto fw = iface.firmware();
    char ids[16];
    std::snprintf (ids, sizeof ids, "%04x:%04x", id.vendorId, id.productId);
    return id.product + " [" + ids + "] serial " + id.serial + ", firmware " + std::to_string (fw.major) + "." +
           std::to_string (fw.minor) + "." + std::to_string (fw.patch) + (iface.attached() ? "" : ", not on the bus");
}
} // namespace

int main (int argc, char** argv)
{
    if (argc < 2 || (argc > 2 && std::string (argv[2]) != "--") || argc == 3)
    {
        std::cerr << "usage: tonvane-usb-bed MODELS [-- COMMAND [ARGUMENT...]]\n";
        return 2;
    }
    // The program inherits the preload library, and the test bed's folder from the environment.
    testing_support::UmockdevHost::joinTestBeds (argv);
    std::vector<std::string> unknown;
    const auto interfaces = SRK::Emulated::EmulatedBus::makeInterfaces (argv[1], unknown);
    for (const auto& name : unknown)
        std::cerr << "unknown interface: " << name << "\n";
    if (interfaces.empty() || ! unknown.empty())
        return 2;

    testing_support::UmockdevHost host;
    for (const auto& iface : interfaces)
    {
        host.plugIn (iface);
        std::cout << "attached: " << describe (*iface) << "\n";
    }

    std::vector<char*> command;
    if (argc > 3)
        command.assign (argv + 3, argv + argc);
    else
        command.push_back (const_cast<char*> (std::getenv ("SHELL") != nullptr ? std::getenv ("SHELL") : "/bin/sh"));
    command.push_back (nullptr);

    std::cout.flush();
    // Ctrl-C belongs to the program; the bed stays until it ends. The program gets the
    // interrupt's default action, not the bed's ignoring, which it would keep.
    std::signal (SIGINT, SIG_IGN);
    posix_spawnattr_t attributes;
    posix_spawnattr_init (&attributes);
    sigset_t interrupt;
    sigemptyset (&interrupt);
    sigaddset (&interrupt, SIGINT);
    posix_spawnattr_setsigdefault (&attributes, &interrupt);
    posix_spawnattr_setflags (&attributes, POSIX_SPAWN_SETSIGDEF);
    pid_t child = 0;
    const bool started = posix_spawnp (&child, command[0], nullptr, &attributes, command.data(), environ) == 0;
    posix_spawnattr_destroy (&attributes);
    if (! started)
    {
        std::cerr << "cannot start " << command[0] << "\n";
        return 2;
    }
    int status = 0;
    waitpid (child, &status, 0);

    for (const auto& iface : interfaces)
        std::cout << "after: " << describe (*iface) << (iface->inUpdateMode() ? ", in update mode" : "") << "\n";
    return WIFEXITED (status) ? WEXITSTATUS (status) : 1;
}
