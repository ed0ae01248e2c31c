#pragma once
// Plain data records stored as whole JSON files (the data directory's small files). Writing
// replaces the file atomically: a temporary file is written, flushed to disk and renamed over the
// old one, so a crash leaves either the old or the new file, never half of one.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/assets/reflection.h"

namespace Platform {

class JsonFile {
public:
    // False (with an error line) when the file cannot be written; the old file is untouched then.
    static bool WriteAtomically(const std::filesystem::path& file, std::string_view text);

    template <class T>
    static bool Save(const std::filesystem::path& file, const T& record) {
        JsonDocument document;
        WriteContext context;
        FieldCodec<T>::Write(record, document.RootOut(), context);
        return WriteAtomically(file, document.Text(true));
    }

    // The record read from the file; none when there is no file. A damaged file (it does not
    // parse, or has wrong fields) is kept aside as <name>.corrupt-<UTC time> with one log line, so
    // the next save cannot overwrite what it held; what could be read is kept, the rest is the
    // defaults. `hadProblems` tells whether that happened.
    template <class T>
    static std::optional<T> Load(const std::filesystem::path& file, bool* hadProblems = nullptr) {
        std::string text;
        if (!ReadWhole(file, text)) return std::nullopt;
        T record{};
        ReadContext context(file.string());
        context.SetQuiet(true);
        std::string error;
        auto document = JsonDocument::Parse(text, &error);
        if (!document) context.Error(error);
        else FieldCodec<T>::Read(document->Root(), record, context);
        if (hadProblems != nullptr) *hadProblems = context.HasErrors();
        if (context.HasErrors()) SetAside(file, context.Problems().front().ToString());
        return record;
    }

    // Where a damaged `file` was moved, or none (logged) when it could not be.
    static std::optional<std::filesystem::path> SetAside(const std::filesystem::path& file, const std::string& problem);

private:
    static bool ReadWhole(const std::filesystem::path& file, std::string& text);
};

}  // namespace Platform
