#pragma once
// Typed settings in the key_value table of config.db. Every call opens its own connection and
// closes it again, so any thread may call at any time. Errors never escape: reads fall back to
// their default, writes return false.

#include <cstdint>
#include <string>

namespace SettingsStore {

bool HasKey(const std::wstring& key);

// A missing row gives the empty text; `defaultValue` is returned only when the database fails.
std::wstring ReadText(const std::wstring& key, const std::wstring& defaultValue);
// A missing or empty value gives `defaultValue`; other text is read as C's atol does.
int32_t ReadInt(const std::wstring& key, int32_t defaultValue);
// A missing or empty value gives `defaultValue`; otherwise true exactly for "1".
bool ReadBool(const std::wstring& key, bool defaultValue);
// Seconds since 1970, stored in 32 bits and sign-extended; 0 when missing.
int64_t ReadTime(const std::wstring& key);

bool WriteText(const std::wstring& key, const std::wstring& value);
bool WriteInt(const std::wstring& key, int32_t value);
bool WriteBool(const std::wstring& key, bool value);
bool WriteTime(const std::wstring& key, int64_t value);

}  // namespace SettingsStore
