/*
 * Keeps the named audio back ends in a list and owns the one that plays now, which starts as
 * "Null". MakeCurrent first drops back to a fresh "Null", then swaps in the named entry's output
 * only if its open returns one. Lookups go through Find, which matches whole names
 * case-insensitively.
 */
#include "platform/audio/backend_registry.h"

#include <cctype>
#include <cstring>

#include "platform/audio/null_backend.h"

namespace platform {
namespace {

// Lengths must match first, so "Nul" never matches "Null"; each char is cast to unsigned char
// because tolower on a negative value is undefined.
bool SameName(const std::string& a, const char* b) {
  if (a.size() != std::strlen(b)) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

}  // namespace

BackendRegistry::BackendRegistry() : current_(std::make_unique<NullBackend>()) {
  // Its open never returns null, so MakeCurrent("null") always succeeds.
  Add({"Null", [] { return true; },
       [](std::string*) -> std::unique_ptr<AudioBackend> { return std::make_unique<NullBackend>(); }});
}

void BackendRegistry::Add(BackendEntry entry) { entries_.push_back(std::move(entry)); }

// The first match wins: a later Add with the same name is never found.
const BackendEntry* BackendRegistry::Find(const char* name) const {
  if (!name) return nullptr;
  for (const BackendEntry& e : entries_) {
    if (SameName(e.name, name)) return &e;
  }
  return nullptr;
}

bool BackendRegistry::Exists(const char* name) const {
  const BackendEntry* e = Find(name);
  return e && e->exists();
}

bool BackendRegistry::MakeCurrent(const char* name, std::string* why) {
  // The old output is let go before the new one is asked for: both may want
  // the same device.
  current_.reset();
  // With "Null" in place during the open, Current() never dereferences null, even after a failed
  // open.
  current_ = std::make_unique<NullBackend>();

  const BackendEntry* e = Find(name);
  if (!e) {
    *why = std::string("no audio back end named \"") + (name ? name : "") + "\"";
    return false;
  }
  if (std::unique_ptr<AudioBackend> opened = e->open(why)) {
    current_ = std::move(opened);
    return true;
  }
  // An open that fails without giving a reason still reports the entry's name.
  if (why->empty()) *why = e->name + " could not open its output";
  return false;
}

}  // namespace platform
