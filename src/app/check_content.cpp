#include "app/check_content.h"

#include <algorithm>
#include <ostream>
#include <set>

#include "core/level_settings.h"
#include "customizer/customizer_shop_configuration.h"
#include "framework/content_checks.h"
#include "framework/game_logic_settings.h"
#include "framework/sound_settings.h"
#include "platform/assets/asset_store.h"
#include "platform/assets/hierarchy_reader.h"
#include "platform/assets/project_settings.h"
#include "platform/assets/scene_manager.h"
#include "platform/core/engine.h"

namespace Ironvale::App {

namespace {
using Platform::ContentProblem;

// Folders whose JSON files are read as plain text by the game, not as typed assets.
bool IsPlainText(const std::string& relative) { return relative.rfind("resources/Localization/", 0) == 0; }

// A folder link to the folder it sits in, or to one above it.
bool LinksToAncestor(const std::filesystem::path& link) {
    std::error_code ec;
    const auto target = std::filesystem::canonical(link, ec);
    if (ec) return true;
    const auto parent = std::filesystem::canonical(link.parent_path(), ec);
    if (ec) return true;
    const auto rest = parent.lexically_relative(target);
    return !rest.empty() && *rest.begin() != "..";
}

// The sound table the boot scene's sound system plays from, when the content has one.
const Keystack::Systems::Sound::SoundSettings* ShippedSoundTable(const std::filesystem::path& root) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(root / "settings/SoundSettings.json", ec)) return nullptr;
    return Platform::AssetStore::Load<Keystack::Systems::Sound::SoundSettings>("settings/SoundSettings");
}

std::string Relative(const std::filesystem::path& file, const std::filesystem::path& root) {
    return file.lexically_relative(root).generic_string();
}
}  // namespace

int CheckContent(const std::filesystem::path& assetsRoot, std::ostream& out) {
    Platform::LogCapture quiet;  // problems are printed below, once each
    std::vector<ContentProblem> problems;
    auto keep = [&](const std::vector<ContentProblem>& found) { problems.insert(problems.end(), found.begin(), found.end()); };

    std::error_code ec;
    if (!std::filesystem::is_directory(assetsRoot, ec)) {
        out << assetsRoot.string() << ": not a directory\n";
        return 1;
    }
    Platform::AssetStore::Clear();
    Platform::AssetStore::SetRoot(assetsRoot);
    Platform::SceneManager::ReloadBuildList();
    Platform::ProjectSettings::Load(assetsRoot);
    Platform::Engine engine;

    // Every JSON file, in a stable order so two runs print the same report. Linked folders are
    // walked as the game loads through them; a link that leads outside the assets folder is
    // reported and not followed, as the game refuses to read through it.
    std::vector<std::filesystem::path> files;
    const auto options = std::filesystem::directory_options::follow_directory_symlink |
                         std::filesystem::directory_options::skip_permission_denied;
    for (auto it = std::filesystem::recursive_directory_iterator(assetsRoot, options, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        const bool link = it->is_symlink(ec);
        if (link && !Platform::AssetStore::StaysInsideRoot(it->path())) {
            problems.push_back({Relative(it->path(), assetsRoot), "", "links outside the assets folder; not read", false});
            if (it->is_directory(ec)) it.disable_recursion_pending();
            continue;
        }
        if (it->is_directory(ec)) {
            if (link && LinksToAncestor(it->path())) it.disable_recursion_pending();  // a loop: its files are seen already
            continue;
        }
        if (it->is_regular_file(ec) && it->path().extension() == ".json") files.push_back(it->path());
    }
    std::sort(files.begin(), files.end());

    std::set<std::string> sceneNames;
    std::vector<Keystack::Systems::ContentChecks::KeyReference> namedKeys;  // texts other content asks for
    for (const auto& file : files) {
        const std::string relative = Relative(file, assetsRoot);
        if (relative == "project_settings.json" || relative == "build_scenes.json") continue;
        std::string text;
        if (!Platform::AssetStore::ReadFile(file, text)) {
            problems.push_back({relative, "", "cannot be read", false});
            continue;
        }
        if (relative.rfind("scenes/", 0) == 0) {
            sceneNames.insert(file.stem().string());
            Platform::Scene& scene = engine.CreateScene(file.stem().string(), relative);
            Platform::HierarchyReader reader(relative, scene);
            reader.SetQuiet(true);
            reader.ReadScene(text);  // built asleep: no game code runs
            keep(reader.Problems());
            engine.UnloadScene(scene);
        } else if (relative.rfind("templates/", 0) == 0) {
            std::string path = relative.substr(10);
            path.resize(path.size() - 5);
            (void)Platform::AssetStore::LoadTemplate(path);
        } else if (IsPlainText(relative)) {
            continue;  // CheckTexts below reads them as the game does
        } else {
            std::string path = relative;
            path.resize(path.size() - 5);
            const Platform::Asset* asset = Platform::AssetStore::Load(path, nullptr);
            // A level's tutorial banner shows its tutorialString as a localization key.
            if (const auto* level = dynamic_cast<const Ironvale::LevelSettings*>(asset); level && !level->tutorialString.empty())
                namedKeys.push_back({relative, "tutorialString", level->tutorialString});
            // The shop's tab and category titles are text keys.
            if (const auto* shop = dynamic_cast<const Gameplay::UnitsCustomizer::CustomizerShopConfiguration*>(asset)) {
                for (size_t g = 0; g < shop->shopGroups.size(); ++g) {
                    const auto& group = shop->shopGroups[g];
                    const std::string at = "shopGroups[" + std::to_string(g) + "]";
                    if (!group.GroupName.empty()) namedKeys.push_back({relative, at + ".GroupName", group.GroupName});
                    for (size_t c = 0; c < group.CategoryNames.size(); ++c)
                        namedKeys.push_back({relative, at + ".CategoryNames[" + std::to_string(c) + "]", group.CategoryNames[c]});
                }
            }
            if (const auto* logic = dynamic_cast<const Keystack::Systems::GameLogic::GameLogicSettings*>(asset))
                keep(Keystack::Systems::ContentChecks::CheckBindings(*logic, ShippedSoundTable(assetsRoot)));
        }
    }
    keep(Platform::AssetStore::Problems());
    // The texts of every language against each other and against the keys in use.
    keep(Keystack::Systems::ContentChecks::CheckTexts(assetsRoot, namedKeys));

    // The build list names scenes that exist.
    {
        Platform::ReadContext context("build_scenes.json");
        context.SetQuiet(true);
        const auto& build = Platform::SceneManager::BuildScenes();
        if (build.empty()) context.Error("lists no scenes");
        for (size_t i = 0; i < build.size(); ++i) {
            Platform::ReadContext::Step scenes(context, "scenes");
            Platform::ReadContext::Step item(context, i);
            if (!sceneNames.contains(build[i])) context.Error("scene '" + build[i] + "' has no file in scenes/");
        }
        keep(context.Problems());
    }
    // Project settings problems went to the log; collect them from what was captured.
    for (const auto& line : quiet.Lines()) {
        if (line.Level == Platform::LogLevel::Error && line.Text.rfind("Content: project_settings.json", 0) == 0)
            problems.push_back({"", "", line.Text.substr(9), false});
        if (line.Level == Platform::LogLevel::Error && line.Text.rfind("Content: build_scenes.json", 0) == 0)
            problems.push_back({"", "", line.Text.substr(9), false});
    }

    // One line per problem, each once.
    std::set<std::string> printed;
    int errors = 0;
    for (const auto& problem : problems) {
        std::string line = problem.File.empty() ? problem.Message : problem.ToString();
        if (problem.IsWarning) line = "warning: " + line;
        if (!printed.insert(line).second) continue;
        out << line << '\n';
        if (!problem.IsWarning) ++errors;
    }
    Platform::AssetStore::Clear();
    return errors;
}

}  // namespace Ironvale::App
