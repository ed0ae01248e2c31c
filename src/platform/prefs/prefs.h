#pragma once
// Stored player settings: a small key-value store in <data directory>/prefs.sqlite3.
// Every write is committed before the call returns, so a process killed at any moment loses at
// most the write in flight and never damages the store. A key holds one kind of value at a time.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace Platform {

class Prefs {
public:
    // Opens (creating it if needed) the store in dataDirectory, closing any store already open.
    // A damaged file is kept beside it as prefs.sqlite3.corrupt-<UTC time> and a fresh store is
    // started. True when settings will be kept; false when only an in-memory store could be had
    // (IsOpen() is still true then, so the game runs, but nothing outlives the process).
    static bool Open(const std::filesystem::path& dataDirectory);
    // A store that lasts only as long as the process (no usable data directory).
    static void OpenInMemory();
    static void Close();
    [[nodiscard]] static bool IsOpen();
    [[nodiscard]] static bool IsInMemory();

    // A getter returns its default when the key is missing or holds another kind of value.
    [[nodiscard]] static int32_t GetInt(std::string_view key, int32_t defaultValue = 0);
    static void SetInt(std::string_view key, int32_t value);

    // NaN is kept as NaN (without its payload).
    [[nodiscard]] static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static void SetFloat(std::string_view key, float value);

    [[nodiscard]] static std::string GetString(std::string_view key, std::string_view defaultValue = {});
    static void SetString(std::string_view key, std::string_view value);

    [[nodiscard]] static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();

    // Nothing to do: every write is already committed. Kept so callers can mark a save point.
    static void Save();

    // The writes made while a Batch lives are committed together when the outermost one ends: a
    // process killed before that keeps none of them, one killed after keeps all. Batches nest (an
    // inner one joins the outer). Reads inside see the batch's own writes. Closing the store
    // inside a batch drops its writes.
    class Batch {
    public:
        Batch();
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
    };
    [[nodiscard]] static bool InBatch();

    // Full structural check of the open store; false (with an error line) when it is not sound.
    [[nodiscard]] static bool CheckIntegrity();
};

}  // namespace Platform
