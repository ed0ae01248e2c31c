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

    // The record read from the file; none when there is no file. Problems (a malformed file,
    // wrong fields) are logged and reported through `problems`, and what could be read is kept.
    template <class T>
    static std::optional<T> Load(const std::filesystem::path& file, bool* hadProblems = nullptr) {
        std::string text;
        if (!ReadWhole(file, text)) return std::nullopt;
        T record{};
        ReadContext context(file.string());
        std::string error;
        auto document = JsonDocument::Parse(text, &error);
        if (!document) context.Error(error);
        else FieldCodec<T>::Read(document->Root(), record, context);
        if (hadProblems != nullptr) *hadProblems = context.HasErrors();
        return record;
    }

private:
    static bool ReadWhole(const std::filesystem::path& file, std::string& text);
};

}  // namespace Platform
