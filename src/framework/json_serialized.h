#pragma once
// Base of a plain data class kept as one JSON file in the data directory, named after the full
// class name ("Keystack.Miscellaneous.SettingTest.json"). T lists its fields in a Reflect function.
//
//     struct Progress : JSONSerialized<Progress> {
//         int32_t level = 1;
//         static void Reflect(Platform::Reflector& r) { r.Field("level", &Progress::level); }
//     };
//     Progress p = Progress::LoadOrCreate();  ...  p.SaveToJSON();

#include <filesystem>
#include <system_error>

#include "framework/class_name.h"
#include "platform/assets/json_file.h"
#include "platform/core/data_directory.h"
#include "platform/core/log.h"

namespace Keystack::Miscellaneous {

template <class T>
class JSONSerialized {
public:
    // Writes the whole object, indented, replacing the file atomically. False (logged) on failure.
    bool SaveToJSON() const { return Platform::JsonFile::Save(FilePath(), static_cast<const T&>(*this)); }

    // The object read from its file, or a default one that is saved at once when there is no file.
    // A damaged or unreadable file is logged and never overwritten here: what could be read is kept.
    [[nodiscard]] static T LoadOrCreate() {
        const std::filesystem::path file = FilePath();
        if (auto loaded = Platform::JsonFile::Load<T>(file)) return std::move(*loaded);
        T created{};
        std::error_code ec;
        if (std::filesystem::exists(file, ec) || ec) {
            Platform::Log::Error(Platform::Format("JSONSerialized: cannot read {0}; using defaults", file.string()));
            return created;
        }
        created.SaveToJSON();
        return created;
    }

    [[nodiscard]] static std::filesystem::path FilePath() {
        return Platform::DataDirectory() / (DottedClassName<T>() + ".json");
    }
};

}  // namespace Keystack::Miscellaneous
