// What a NOAH module library offers the host that loads it: C entry points
// found by name after loading, and the document the host shows.
//
//   const NoahModuleIdentity* NoahModuleIdentityOf();
//   int DllRegisterServer();     // 0 when the class id now names this library
//   int DllUnregisterServer();   // 0 when the registration is gone
//   ModuleDocument* NoahModuleCreateDocument(NoahFactory* platform);
//
// The document lives until the host deletes it, after `terminate`.
#pragma once

#include <cstdint>

#include "noah/NoahPlatform.h"

class QWidget;

namespace orvalis::noah {

struct NoahModuleIdentity {
  const char* classId;
  const char* typeLibraryId;
  std::int16_t manufacturerId;
  std::int16_t moduleId;
};

class ModuleDocument {
 public:
  virtual ~ModuleDocument() = default;
  // The platform made the document: it starts up (opens the platform, takes
  // the current client, fills its window).
  virtual void initialize() = 0;
  // The host closes the document.
  virtual void terminate() = 0;
  // The platform's current client changed while the document is open (the
  // platform's notification to its open modules).
  virtual void currentClientChanged() {}
  virtual QWidget* widget() = 0;
};

inline constexpr const char* kIdentityEntry = "NoahModuleIdentityOf";
inline constexpr const char* kRegisterEntry = "DllRegisterServer";
inline constexpr const char* kUnregisterEntry = "DllUnregisterServer";
inline constexpr const char* kCreateDocumentEntry = "NoahModuleCreateDocument";

using IdentityFunction = const NoahModuleIdentity* (*)();
using RegisterFunction = int (*)();
using CreateDocumentFunction = ModuleDocument* (*)(NoahFactory*);

}  // namespace orvalis::noah
