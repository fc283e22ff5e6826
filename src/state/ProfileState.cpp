/*
 * Owns the shared variables of the current profile, which one reset returns to their defaults, and
 * converts flow-step names between UTF-8 and their stored bytes.
 */
#include "state/ProfileState.h"

#include "platform/Text1252.h"

ProfileState Profile;
std::optional<ProfileState> StartupProfile;
ProfileFileNames Files;
DirectoryState Dirs;
CoreFlags Flags;

void ResetProfileState() {
  Profile = ProfileState{};
  StartupProfile.reset();
  Files = ProfileFileNames{};
  Dirs = DirectoryState{};
  Flags = CoreFlags{};
}

std::string TProcessingFlowEntry::Name() const {
  // A stored length byte can reach 255, so it is capped at the array's 20 bytes.
  size_t n = NameLength > 20 ? 20 : NameLength;
  return Cp1252ToUtf8(std::string_view(reinterpret_cast<const char*>(NameChars.data()), n));
}

void TProcessingFlowEntry::SetName(const std::string& utf8) {
  std::string bytes = Utf8ToCp1252(utf8);
  // The cut comes after the conversion because the limit counts Windows-1252 bytes: an "ä" takes
  // two bytes in UTF-8 but one here. Bytes behind a shorter new name stay as they were.
  if (bytes.size() > 20) bytes.resize(20);
  NameLength = uint8_t(bytes.size());
  for (size_t i = 0; i < bytes.size(); ++i) NameChars[i] = uint8_t(bytes[i]);
}
