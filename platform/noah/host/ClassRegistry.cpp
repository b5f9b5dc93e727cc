/*
 * Maps class ids to library paths in an XML file located from the given home directory. Each call
 * loads the document afresh, and a call that changes it saves it again, so no state is held
 * between calls.
 */
#include "noah/host/ClassRegistry.h"

#include <pugixml.hpp>

#include <sstream>

#include "noah/NoahError.h"

namespace orvalis::noah {

namespace {

pugi::xml_document load(const std::filesystem::path& home) { return loadRegistry(classRegistryFile(home), "classes"); }

void save(const pugi::xml_document& doc, const std::filesystem::path& home) { saveRegistry(doc, classRegistryFile(home)); }

// Gives an empty node when no entry matches, which the callers test. A found node is a handle into
// `doc` and is valid only while `doc` lives.
pugi::xml_node find(pugi::xml_document& doc, const std::string& classId) {
  return doc.child("classes").find_child_by_attribute("class", "id", classId.c_str());
}

}  // namespace

void registerClass(const std::string& classId, const std::string& libraryPath, const std::filesystem::path& home) {
  pugi::xml_document doc = load(home);
  pugi::xml_node node = find(doc, classId);
  // Registering a known id reuses its entry and replaces the path, rather than adding a second
  // entry.
  if (!node) {
    node = doc.child("classes").append_child("class");
    node.append_attribute("id") = classId.c_str();
  }
  if (!node.attribute("library")) node.append_attribute("library");
  node.attribute("library") = libraryPath.c_str();
  save(doc, home);
}

bool unregisterClass(const std::string& classId, const std::filesystem::path& home) {
  pugi::xml_document doc = load(home);
  pugi::xml_node node = find(doc, classId);
  if (!node) return false;
  doc.child("classes").remove_child(node);
  save(doc, home);
  return true;
}

std::optional<std::string> classLibrary(const std::string& classId, const std::filesystem::path& home) {
  pugi::xml_document doc = load(home);
  pugi::xml_node node = find(doc, classId);
  if (!node) return std::nullopt;
  // An entry without a library attribute gives an empty string; nullopt means there is no entry.
  return std::string(node.attribute("library").as_string());
}

}  // namespace orvalis::noah
