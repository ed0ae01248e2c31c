#include "platform/assets/asset_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <map>
#include <set>

#include "platform/assets/hierarchy_reader.h"
#include "platform/core/engine.h"
#include "platform/core/engine_state.h"
#include "platform/core/log.h"

namespace Platform {

namespace {
struct StoreState {
    std::filesystem::path Root;
    std::map<std::string, std::unique_ptr<Asset>, std::less<>> Assets;
    std::map<std::string, Ref<GameObject>, std::less<>> Templates;
    std::set<std::string, std::less<>> Reported;  // failed loads already logged
    std::vector<std::string> LoadingTemplates;     // to catch templates that contain themselves
    std::vector<ContentProblem> Problems;
    // Folders below the root already seen to be folders and not links (dropped with the rest).
    std::set<std::string, std::less<>> PlainFolders;
};

// The root is set-up, the rest is what this thread's engine loaded (platform/core/engine_state.h).
StoreState& State() {
    thread_local StoreState state;
    return state;
}

// Registered by static initializers and only read afterwards: the same for every thread.
std::map<std::string, AssetStore::FileLoader>& Loaders() {
    static std::map<std::string, AssetStore::FileLoader> loaders;
    return loaders;
}

[[maybe_unused]] const bool kDropsWithEngine = ResetWithEngine([] { AssetStore::Clear(); });

// Paths are relative, forward-slashed, and never climb out of the assets directory.
bool ValidAssetPath(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos) return false;
    size_t start = 0;
    while (start <= path.size()) {
        const size_t slash = path.find('/', start);
        const std::string_view part = path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (part.empty() || part == "." || part == "..") return false;
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return true;
}

void Keep(const ReadContext& context) {
    auto& problems = State().Problems;
    problems.insert(problems.end(), context.Problems().begin(), context.Problems().end());
}

void TellRequester(ReadContext* requester, const std::string& what) {
    if (requester != nullptr) requester->Error(what);
}

// A load that failed before it could read anything: told once, to the requester or the log.
void ReportOnce(const std::string& key, ReadContext* requester, const std::string& what) {
    if (!State().Reported.insert(key).second) return;
    if (requester != nullptr) requester->Error(what);
    else Log::Error("Content: " + what);
}

// Files what a load produced: the asset is kept for good, or the failure is noted once.
Asset* Finish(const std::string& key, std::unique_ptr<Asset> asset, const ReadContext& context, bool reported,
              ReadContext* requester) {
    StoreState& s = State();
    if (!reported) Keep(context);
    if (!asset) {
        s.Reported.insert(key);
        if (!reported) TellRequester(requester, "asset '" + key + "' could not be loaded");
        return nullptr;
    }
    asset->SetAssetPath(key);
    asset->OnLoaded();
    Asset* raw = asset.get();
    s.Assets[key] = std::move(asset);
    return raw;
}
}  // namespace

std::filesystem::path AssetStore::ResolveRoot(const std::optional<std::filesystem::path>& fromFlag) {
    if (fromFlag && !fromFlag->empty()) return *fromFlag;
    if (const char* env = std::getenv("IRONVALE_ASSETS"); env != nullptr && *env != '\0') return env;
    std::error_code ec;
    if (std::filesystem::is_directory("assets", ec)) return std::filesystem::absolute("assets", ec);
    // Installed or run from a build tree: look beside the executable and a few levels up.
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return "assets";
    for (std::filesystem::path dir = exe.parent_path(); !dir.empty() && dir != dir.root_path(); dir = dir.parent_path()) {
        std::error_code probe;
        if (std::filesystem::is_directory(dir / "assets", probe)) return dir / "assets";
    }
    return "assets";
}

void AssetStore::SetRoot(std::filesystem::path root) {
    State().Root = std::move(root);
    State().PlainFolders.clear();
}

const std::filesystem::path& AssetStore::Root() {
    StoreState& s = State();
    if (s.Root.empty()) s.Root = ResolveRoot(std::nullopt);
    return s.Root;
}

namespace {
// `path` starts with every component of `prefix`.
bool StartsWith(const std::filesystem::path& path, const std::filesystem::path& prefix) {
    auto p = path.begin();
    for (auto q = prefix.begin(); q != prefix.end(); ++q, ++p) {
        if (q->empty() && std::next(q) == prefix.end()) break;  // a trailing separator
        if (p == path.end() || *p != *q) return false;
    }
    return true;
}
}  // namespace

namespace {
// True when no folder or file on the way from `root` down to `file` (which starts with `root`) is
// a link and no step climbs up: then `file` is inside the root whatever the root itself is. Plain
// content is that; asking for the real paths costs a system call per folder of both paths.
bool PlainBelowRoot(const std::filesystem::path& file, const std::filesystem::path& root) {
    auto step = file.begin();
    for (auto q = root.begin(); q != root.end() && step != file.end(); ++q, ++step) {
        if (q->empty() && std::next(q) == root.end()) break;  // a trailing separator
    }
    std::filesystem::path at = root;
    for (; step != file.end(); ++step) {
        if (step->empty() || *step == ".") continue;
        if (*step == "..") return false;
        at /= *step;
        std::error_code ec;
        const std::filesystem::file_status status = std::filesystem::symlink_status(at, ec);
        if (ec || std::filesystem::is_symlink(status)) return false;
    }
    return true;
}
}  // namespace

bool AssetStore::StaysInsideRoot(const std::filesystem::path& file) {
    const std::filesystem::path& root = Root();
    if (!StartsWith(file, root)) return true;  // not content (a save record, a system font)
    if (PlainBelowRoot(file, root)) return true;
    std::error_code ec;
    const std::filesystem::path realRoot = std::filesystem::canonical(root, ec);
    if (ec) return true;
    const std::filesystem::path real = std::filesystem::weakly_canonical(file, ec);
    return !ec && StartsWith(real, realRoot);
}

namespace {
// True when every folder on the way from `root` down to `file` (which starts with `root`) is a
// real folder, not a link, and no step climbs up. Each folder is asked about once per loaded root.
bool FoldersPlainBelowRoot(const std::filesystem::path& file, const std::filesystem::path& root,
                           std::set<std::string, std::less<>>& known) {
    auto step = file.begin();
    for (auto q = root.begin(); q != root.end() && step != file.end(); ++q, ++step) {
        if (q->empty() && std::next(q) == root.end()) break;  // a trailing separator
    }
    std::filesystem::path at = root;
    for (auto next = step; step != file.end(); step = next) {
        if (++next == file.end()) break;  // the file itself
        if (step->empty() || *step == ".") continue;
        if (*step == "..") return false;
        at /= *step;
        if (known.contains(at.native())) continue;
        struct stat info {};
        if (::lstat(at.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return false;
        known.insert(at.native());
    }
    return true;
}

enum class Whole { Read, NotAFile, Link };

// Reads the whole of a regular file in one go. With `noLink` a link is not followed (Link).
Whole ReadWhole(const std::filesystem::path& file, bool noLink, std::string& text) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | (noLink ? O_NOFOLLOW : 0));
    if (fd < 0) return noLink && errno == ELOOP ? Whole::Link : Whole::NotAFile;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return Whole::NotAFile;
    }
    text.assign(static_cast<size_t>(info.st_size), '\0');
    size_t have = 0;
    bool failed = false;
    for (;;) {
        if (have == text.size()) {
            if (have > 0 && info.st_size > 0) break;  // all it held when asked
            text.resize(text.size() + 4096);          // a file that does not know its size
        }
        const ssize_t got = ::read(fd, text.data() + have, text.size() - have);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            failed = got < 0;
            break;
        }
        have += static_cast<size_t>(got);
    }
    ::close(fd);
    text.resize(have);
    return failed ? Whole::NotAFile : Whole::Read;
}
}  // namespace

bool AssetStore::ReadFile(const std::filesystem::path& file, std::string& text) {
    StoreState& s = State();
    const std::filesystem::path& root = Root();
    if (!StartsWith(file, root)) return ReadWhole(file, false, text) == Whole::Read;  // not content
    // Plain content: its folders checked (once each), the file itself opened without following a link.
    if (FoldersPlainBelowRoot(file, root, s.PlainFolders)) {
        const Whole got = ReadWhole(file, true, text);
        if (got != Whole::Link) return got == Whole::Read;
    }
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return false;
    if (!StaysInsideRoot(file)) {
        Log::Error(Format("Content: {0} links to a file outside the assets folder; not read", file.string()));
        return false;
    }
    return ReadWhole(file, false, text) == Whole::Read;
}

void AssetStore::RegisterFileLoader(std::string extension, FileLoader loader) {
    Loaders()[std::move(extension)] = std::move(loader);
}

void AssetStore::ReportWrongType(std::string_view path, const Asset& asset, std::string_view wanted) {
    Log::Error(Format("Content: asset '{0}' is a {1}, not a {2}", path, asset.TypeName(), wanted));
}

namespace {
// Builds an asset from its parsed document; null (with problems in `context`) when it is unusable.
std::unique_ptr<Asset> BuildAsset(const JsonNode& root, ReadContext& context) {
    if (!root.IsObject()) {
        context.Error(std::string("an asset file holds an object, found ") + root.KindName());
        return nullptr;
    }
    const auto typeName = root.Get("type").AsString();
    if (!typeName) {
        context.Error("has no \"type\" naming the kind of asset");
        return nullptr;
    }
    const TypeInfo* type = TypeRegistry::Find(*typeName);
    if (type == nullptr || type->Kind != TypeKind::Asset || !type->CreateAsset) {
        ReadContext::Step step(context, "type");
        context.Error("unknown asset type '" + *typeName + "'");
        return nullptr;
    }
    std::unique_ptr<Asset> asset = type->CreateAsset();
    ReadFields(*type, static_cast<Object*>(asset.get()), root, context, {"type"});
    return asset;
}
}  // namespace

Asset* AssetStore::LoadFromText(std::string_view path, std::string_view text, ReadContext* requester) {
    StoreState& s = State();
    const std::string key(path);
    ReadContext context(key + ".json");
    const bool reported = s.Reported.contains(key);
    context.SetQuiet(reported);
    std::string parseError;
    auto document = JsonDocument::Parse(text, &parseError);
    std::unique_ptr<Asset> asset;
    if (!document) {
        context.Error(parseError);
    } else {
        asset = BuildAsset(document->Root(), context);
    }
    return Finish(key, std::move(asset), context, reported, requester);
}

Asset* AssetStore::Load(std::string_view path, ReadContext* requester) {
    StoreState& s = State();
    if (auto it = s.Assets.find(path); it != s.Assets.end()) return it->second.get();
    const std::string key(path);
    const bool reported = s.Reported.contains(key);
    if (!ValidAssetPath(path)) {
        ReportOnce(key, requester, "'" + key + "' is not a valid asset path");
        return nullptr;
    }
    const std::filesystem::path relative(key);
    if (relative.has_extension() && relative.extension() != ".json") {
        auto loader = Loaders().find(relative.extension().string());
        if (loader == Loaders().end()) {
            ReportOnce(key, requester, "no loader reads '" + relative.extension().string() + "' files ('" + key + "')");
            return nullptr;
        }
        ReadContext context(key);
        context.SetQuiet(reported);
        return Finish(key, loader->second(Root() / relative, context), context, reported, requester);
    }
    std::string text;
    const std::string fileKey = relative.has_extension() ? std::filesystem::path(relative).replace_extension().string() : key;
    if (!ReadFile(Root() / (fileKey + ".json"), text)) {
        ReportOnce(key, requester, "asset '" + fileKey + "' not found (no " + fileKey + ".json in " + Root().string() + ")");
        return nullptr;
    }
    return LoadFromText(fileKey, text, requester);
}

GameObject* AssetStore::LoadTemplate(std::string_view path, ReadContext* requester) {
    StoreState& s = State();
    if (auto it = s.Templates.find(path); it != s.Templates.end()) {
        if (GameObject* root = it->second.Get()) return root;
        s.Templates.erase(it);  // made by an engine that is gone
    }
    const std::string key(path);
    for (const std::string& loading : s.LoadingTemplates) {
        if (loading == key) {
            TellRequester(requester, "template '" + key + "' contains itself");
            if (requester == nullptr) Log::Error(Format("Content: template '{0}' contains itself", key));
            return nullptr;
        }
    }
    const bool reported = s.Reported.contains("template:" + key);
    if (!ValidAssetPath(path)) {
        ReportOnce("template:" + key, requester, "'" + key + "' is not a valid template path");
        return nullptr;
    }
    const std::string file = "templates/" + key + ".json";
    std::string text;
    if (!ReadFile(Root() / file, text)) {
        ReportOnce("template:" + key, requester,
                   "template '" + key + "' not found (no " + file + " in " + Root().string() + ")");
        return nullptr;
    }
    Engine* engine = Engine::TryCurrent();
    if (engine == nullptr) {
        Log::Error(Format("Content: template '{0}' needs a running engine", key));
        return nullptr;
    }
    s.LoadingTemplates.push_back(key);
    HierarchyReader reader(file, engine->PrototypeScene());
    reader.SetQuiet(reported);
    GameObject* root = reader.ReadTemplate(text);
    s.LoadingTemplates.pop_back();
    if (!reported) Keep(reader);
    if (root == nullptr) {
        s.Reported.insert("template:" + key);
        if (!reported) TellRequester(requester, "template '" + key + "' could not be loaded");
        return nullptr;
    }
    s.Templates[key] = Ref<GameObject>(root);
    return root;
}

void AssetStore::Clear() {
    StoreState& s = State();
    s.Assets.clear();
    s.Templates.clear();
    s.Reported.clear();
    s.Problems.clear();
    s.PlainFolders.clear();
}

const std::vector<ContentProblem>& AssetStore::Problems() { return State().Problems; }

}  // namespace Platform
