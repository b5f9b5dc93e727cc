// The stand-in NOAH host's home folder and the files it keeps there: the
// profile that says NOAH is installed, the store of clients, sessions and
// actions, the class registry and the module registrations.
#pragma once

#include <filesystem>
#include <string>

#include <pugixml.hpp>

namespace orvalis::noah {

// $NOAH_HOST_HOME when set, else ~/.local/share/noah-host.
std::filesystem::path hostHome();

std::filesystem::path profileFile(const std::filesystem::path& home = hostHome());
std::filesystem::path storeFile(const std::filesystem::path& home = hostHome());
std::filesystem::path classRegistryFile(const std::filesystem::path& home = hostHome());
std::filesystem::path moduleRegistryFile(const std::filesystem::path& home = hostHome());

// True when the profile file is there: NOAH counts as installed.
bool noahInstalled(const std::filesystem::path& home = hostHome());
// Makes the home folder and its profile (what installing NOAH does).
void installNoah(const std::filesystem::path& home = hostHome());

// Writes an XML document atomically: a temporary file beside it, then rename.
// Throws NoahError when it cannot.
void writeFileAtomically(const std::filesystem::path& file, const std::string& content);

// A registry file (classes, modules) as a document with its root element; a
// missing or unreadable file reads as an empty registry.
pugi::xml_document loadRegistry(const std::filesystem::path& file, const char* rootName);
void saveRegistry(const pugi::xml_document& doc, const std::filesystem::path& file);

}  // namespace orvalis::noah
