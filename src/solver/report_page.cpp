/*
 * Builds a single HTML page about solved levels, with pictures, charts and data embedded in it,
 * and writes it to disk. TakePicture runs the program once per call to get a screenshot; its
 * result reaches the page through a LevelRow. PageHtml then makes one table row per level, with
 * the winning drags drawn over the picture by Thumbnail and the pass rates drawn by Chart, and
 * ends with the same rows as JSON. Text from levels and reports passes through Escape on its way
 * into the markup, while the JSON block has its own escaping.
 */
#include "solver/report_page.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

#include "platform/assets/json.h"
#include "platform/core/child_process.h"

namespace Ironvale::Solver {

namespace {

// TakePicture asks for a screenshot of this size and Thumbnail uses it for the SVG and for
// PicturePoint, so the paths line up with the picture only while both share these values.
constexpr int32_t PictureWidth = 270;
constexpr int32_t PictureHeight = 480;

// The result goes into attribute values as well as element text, hence the quotes. Working
// character by character keeps the "&" of an entity just written from being escaped again: "a<b"
// becomes "a&lt;b".
std::string Escape(std::string_view text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&#39;"; break;
            default: out += c;
        }
    }
    return out;
}

// Packs three bytes into 24 bits and writes them as four 6-bit table indexes. The bytes 77, 97,
// 110 give the indexes 19, 22, 5, 46, which is "TWFu".
std::string Base64(const std::string& bytes) {
    static constexpr char Table[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        // Without the casts to uint8_t, a byte above 127 would be negative where char is signed,
        // and its sign bits would spill over the other two bytes.
        const uint32_t v = (static_cast<uint8_t>(bytes[i]) << 16) | (static_cast<uint8_t>(bytes[i + 1]) << 8) | static_cast<uint8_t>(bytes[i + 2]);
        out += Table[(v >> 18) & 63];
        out += Table[(v >> 12) & 63];
        out += Table[(v >> 6) & 63];
        out += Table[v & 63];
    }
    // The loop leaves i at the first byte not yet encoded. One left over gives two characters and
    // "==", two give three characters and "=", and none adds nothing. The single byte 77 becomes
    // "TQ==".
    if (i + 1 == bytes.size()) {
        const uint32_t v = static_cast<uint8_t>(bytes[i]) << 16;
        out += Table[(v >> 18) & 63];
        out += Table[(v >> 12) & 63];
        out += "==";
    } else if (i + 2 == bytes.size()) {
        const uint32_t v = (static_cast<uint8_t>(bytes[i]) << 16) | (static_cast<uint8_t>(bytes[i + 1]) << 8);
        out += Table[(v >> 18) & 63];
        out += Table[(v >> 12) & 63];
        out += Table[(v >> 6) & 63];
        out += '=';
    }
    return out;
}

std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string Fixed(double v, int decimals) {
    char buffer[64];
    std::snprintf(buffer, sizeof(buffer), "%.*f", decimals, v);
    return buffer;
}

// Colours of the paths, one per round.
constexpr const char* RoundColours[] = {"#ffd23f", "#3fd2ff", "#ff6f3f", "#9dff3f", "#e23fff"};

std::string Thumbnail(const LevelRow& row) {
    const float w = static_cast<float>(PictureWidth);
    const float h = static_cast<float>(PictureHeight);
    std::string svg = "<svg class=\"thumbnail\" data-level=\"" + Escape(row.Report.Level) + "\" width=\"" + std::to_string(PictureWidth) +
                      "\" height=\"" + std::to_string(PictureHeight) + "\" viewBox=\"0 0 " + std::to_string(PictureWidth) + " " +
                      std::to_string(PictureHeight) + "\" xmlns=\"http://www.w3.org/2000/svg\">";
    // TakePicture sets no File when it fails, and a grey box then stands in so that the paths
    // still have a background.
    if (!row.Picture.File.empty()) {
        svg += "<image class=\"level-picture\" width=\"" + std::to_string(PictureWidth) + "\" height=\"" + std::to_string(PictureHeight) +
               "\" href=\"data:image/png;base64," + Base64(ReadFile(row.Picture.File)) + "\"/>";
    } else {
        svg += "<rect width=\"100%\" height=\"100%\" fill=\"#333\"/><text x=\"10\" y=\"20\" fill=\"#eee\">no picture</text>";
    }
    for (size_t r = 0; r < row.Report.Winner.Rounds.size(); ++r) {
        const Drag& d = row.Report.Winner.Rounds[r];
        std::string points;
        // A drag names its spawn point but holds no position for it, so the start is looked up by
        // name in the layout. A name that is not found leaves the start at the ground's origin.
        Platform::Vector2 start{0.f};
        for (const PlayerStart& p : row.Layout.Players)
            if (p.Name == d.From) start = p.At;
        std::vector<Platform::Vector2> all{start};
        all.insert(all.end(), d.To.begin(), d.To.end());
        for (const Platform::Vector2& p : all) {
            const Platform::Vector2 at = row.Layout.PicturePoint(p, w, h);
            points += Fixed(at.x, 1) + "," + Fixed(at.y, 1) + " ";
        }
        // The colours repeat after the fifth round: round 6 has r = 5, and 5 % 5 gives the first
        // colour again.
        const char* colour = RoundColours[r % std::size(RoundColours)];
        svg += "<polyline class=\"win-path\" data-round=\"" + std::to_string(r + 1) + "\" points=\"" + points +
               "\" fill=\"none\" stroke=\"" + colour + "\" stroke-width=\"3\" stroke-linejoin=\"round\" stroke-opacity=\"0.9\"/>";
        const Platform::Vector2 s = row.Layout.PicturePoint(start, w, h);
        svg += "<circle cx=\"" + Fixed(s.x, 1) + "\" cy=\"" + Fixed(s.y, 1) + "\" r=\"5\" fill=\"" + colour + "\"/>";
    }
    return svg + "</svg>";
}

// Bars of the pass rate per number of rounds, 0 to 100 %.
std::string Chart(const SolveReport& r) {
    // Pixels: the margins leave 180 across for the bars and 92 in height. With three pass rates a
    // slot is 60 wide; the second bar starts at 30 + 60 + 9 = 99 and is 42 wide, which centres it
    // in its slot.
    constexpr int32_t W = 220, H = 130, Left = 30, Bottom = 20, Top = 18;
    // At least one slot, so that a report without pass rates draws the bare axis instead of
    // dividing by zero.
    const int32_t n = std::max<int32_t>(1, static_cast<int32_t>(r.PassRates.size()));
    const double slot = static_cast<double>(W - Left - 10) / n;
    std::string svg = "<svg class=\"pass-rate\" data-level=\"" + Escape(r.Level) + "\" width=\"" + std::to_string(W) + "\" height=\"" +
                      std::to_string(H) + "\" viewBox=\"0 0 " + std::to_string(W) + " " + std::to_string(H) +
                      "\" xmlns=\"http://www.w3.org/2000/svg\" role=\"img\">";
    const double plotH = H - Bottom - Top;
    svg += "<line x1=\"" + std::to_string(Left) + "\" y1=\"" + std::to_string(H - Bottom) + "\" x2=\"" + std::to_string(W - 5) + "\" y2=\"" +
           std::to_string(H - Bottom) + "\" stroke=\"#888\"/>";
    svg += "<text x=\"2\" y=\"" + std::to_string(Top + 4) + "\" font-size=\"9\" fill=\"#aaa\">100%</text>";
    svg += "<text x=\"12\" y=\"" + std::to_string(H - Bottom) + "\" font-size=\"9\" fill=\"#aaa\">0%</text>";
    for (size_t i = 0; i < r.PassRates.size(); ++i) {
        const PassRate& p = r.PassRates[i];
        const double rate = p.Plans > 0 ? static_cast<double>(p.Won) / static_cast<double>(p.Plans) : 0.0;
        // A rate of 0 still gets a bar one pixel high. SVG's y grows downwards, so the top edge is
        // the baseline minus the height: a rate of 0.5 gives a height of 46 and y = 110 - 46 = 64.
        const double bh = std::max(1.0, rate * plotH);
        const double x = Left + slot * static_cast<double>(i) + slot * 0.15;
        // A round count with no plans played is marked "none" and grey, which keeps it apart from
        // one whose plans were played and all lost, with rate 0.
        svg += "<rect class=\"bar\" data-rounds=\"" + std::to_string(p.Rounds) + "\" data-rate=\"" +
               (p.Plans > 0 ? Fixed(rate, 4) : std::string("none")) + "\" x=\"" + Fixed(x, 1) + "\" y=\"" + Fixed(H - Bottom - bh, 1) +
               "\" width=\"" + Fixed(slot * 0.7, 1) + "\" height=\"" + Fixed(bh, 1) + "\" fill=\"" +
               (p.Plans == 0 ? "#555" : p.Exact ? "#4caf50" : "#2196f3") + "\"><title>" + std::to_string(p.Rounds) + " round(s): " +
               std::to_string(p.Won) + " of " + std::to_string(p.Plans) + (p.Exact ? " (every plan)" : " (sampled)") + "</title></rect>";
        svg += "<text class=\"rate\" x=\"" + Fixed(x + slot * 0.35, 1) + "\" y=\"" + Fixed(H - Bottom - bh - 3, 1) +
               "\" font-size=\"10\" text-anchor=\"middle\" fill=\"#fff\">" +
               (p.Plans > 0 ? Fixed(rate * 100.0, 0) + "% of " + std::to_string(p.Plans) : std::string("not played")) + "</text>";
        svg += "<text x=\"" + Fixed(x + slot * 0.35, 1) + "\" y=\"" + std::to_string(H - 6) +
               "\" font-size=\"10\" text-anchor=\"middle\" fill=\"#ddd\">" + std::to_string(p.Rounds) + "</text>";
    }
    return svg + "</svg>";
}

// Each report goes through ReportJson and is parsed back, so the page carries the fields that
// function writes. The row's own index and problem are set after the copy.
std::string DataJson(const std::vector<LevelRow>& rows) {
    Platform::JsonDocument doc;
    Platform::JsonOut levels = doc.RootOut().Member("levels");
    levels.MakeArray();
    for (const LevelRow& row : rows) {
        const auto parsed = Platform::JsonDocument::Parse(ReportJson(row.Report, false));
        Platform::JsonOut o = levels.Append();
        if (parsed) o.Copy(parsed->Root());
        o.Member("index").SetInteger(row.Index);
        o.Member("problem").SetString(row.Problem);
    }
    std::string text = doc.Text(false);
    // Inside a script element nothing may close it.
    std::string safe;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '<') safe += "\\u003c";
        else safe += text[i];
    }
    return safe;
}

// The set drops repeats and sorts the names, so an object used in several rounds is listed once.
std::set<std::string> ObjectsUsed(const SolveReport& r) {
    std::set<std::string> used;
    for (const Drag& d : r.Winner.Rounds) used.insert(d.Uses.begin(), d.Uses.end());
    return used;
}

}  // namespace

// Text that does not parse gives an empty list, and entries of "levels" that are not strings are
// skipped, so the caller gets no reason for either.
std::vector<std::string> LevelListFromJson(std::string_view text) {
    std::vector<std::string> names;
    const auto doc = Platform::JsonDocument::Parse(text);
    if (!doc) return names;
    const Platform::JsonNode levels = doc->Root().Get("levels");
    for (size_t i = 0; i < levels.Size(); ++i)
        if (const auto name = levels.At(i).AsString()) names.push_back(*name);
    return names;
}

// Plays the level for a few frames in a child process that saves a screenshot. Failure is not
// thrown for a bad exit but returned as a LevelPicture with Problem set. The extra arguments come
// after the built-in ones.
LevelPicture TakePicture(const std::filesystem::path& program, const std::string& level,
                         const std::vector<std::string>& extraArgs, const std::filesystem::path& work) {
    std::filesystem::create_directories(work / "picture");
    const std::filesystem::path file = work / "picture" / (level + ".png");
    std::vector<std::string> args{"play", "--level", level, "--screenshot", file.string(), "--frames", "8", "--size",
                                  std::to_string(PictureWidth) + "x" + std::to_string(PictureHeight), "--data-dir",
                                  (work / "picture" / "data").string()};
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    // Offscreen unless the caller chose a video driver.
    std::vector<std::string> env;
    if (std::getenv("SDL_VIDEODRIVER") == nullptr) env.emplace_back("SDL_VIDEODRIVER=offscreen");
    const std::filesystem::path log = work / "picture" / "play.log";
    const int32_t code = Platform::ChildProcess::Run(program, args, log, env);
    // An exit code of zero is not enough: the page reads this file later, so it must exist too.
    if (code == 0 && std::filesystem::exists(file)) return {file, PictureWidth, PictureHeight, {}};
    std::string last;
    std::istringstream lines(ReadFile(log));
    // Keeps the last line that is not empty as the reason. A log of "a", "b" and a blank line with
    // exit code 3 gives "exit 3: b".
    for (std::string line; std::getline(lines, line);)
        if (!line.empty()) last = line;
    LevelPicture none;
    none.Problem = "exit " + std::to_string(code) + (last.empty() ? std::string() : ": " + last);
    return none;
}

std::string PageHtml(const std::vector<LevelRow>& rows) {
    // The content policy blocks whatever it does not list, so pictures must be data URIs and
    // styles must be inline. A change that loads an outside file or runs a script needs the policy
    // changed with it.
    std::string html =
        "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
        "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; img-src data:; style-src 'unsafe-inline'\">"
        "<title>Ironvale levels</title><style>"
        "body{font-family:sans-serif;background:#1b1e24;color:#e8e8e8;margin:24px}"
        "table{border-collapse:collapse}td,th{border-bottom:1px solid #3a3f4a;padding:8px 12px;vertical-align:top;text-align:left}"
        "th{color:#aab}.num{font-size:28px;font-weight:bold}.note{color:#99a;font-size:12px}.bad{color:#ff7b6b}"
        "ul{margin:0;padding-left:18px}</style></head><body>\n"
        "<h1>Levels</h1><p class=\"note\">Rounds needed: the fewest the solver found a win with; \"fewer ruled out\" when every "
        "candidate plan with fewer rounds was played and lost. Pass rate: the share of candidate plans that win, per number "
        "of rounds (green: every plan played, blue: a random sample). Paths on the picture: the winning drags, one colour a round.</p>\n"
        "<table id=\"levels\"><thead><tr><th>#</th><th>Level</th><th>Picture</th><th>Rounds needed</th><th>Pass rate</th>"
        "<th>Time to win</th><th>Objects used</th><th>Playthroughs</th></tr></thead><tbody>\n";
    for (const LevelRow& row : rows) {
        const SolveReport& r = row.Report;
        html += "<tr class=\"level\" data-level=\"" + Escape(r.Level) + "\" data-rounds=\"" +
                (r.Won ? std::to_string(r.FewestRounds) : std::string("none")) + "\">";
        html += "<td>" + std::to_string(row.Index) + "</td><td>" + Escape(r.Level) + "</td><td>" + Thumbnail(row) + "</td>";
        // A row with a problem fills the same eight columns, with the problem in place of the
        // objects used, and then skips the normal cells.
        if (!row.Problem.empty()) {
            html += "<td class=\"rounds bad\">none</td><td>" + Chart(r) + "</td><td class=\"time\">-</td><td class=\"bad\">" +
                    Escape(row.Problem) + "</td><td class=\"evaluations\">0</td></tr>\n";
            continue;
        }
        // The note depends on three facts: no win, a win with fewer rounds ruled out, or a win
        // without that. A win in one round with FewerRuledOut set has an empty note, as no smaller
        // count exists.
        html += "<td><span class=\"rounds num" + std::string(r.Won ? "" : " bad") + "\">" +
                (r.Won ? std::to_string(r.FewestRounds) : std::string("none")) + "</span><div class=\"note\">" +
                (r.Won ? (r.FewerRuledOut ? (r.FewestRounds > 1 ? "fewer ruled out" : "") : "fewer not ruled out")
                       : "no win within the budget") +
                "</div></td>";
        html += "<td>" + Chart(r) + "</td>";
        html += "<td class=\"time\">" + (r.Won ? Fixed(r.WinSeconds, 1) + " s" : std::string("-")) + "</td>";
        html += "<td class=\"objects\"><ul>";
        // Spawn points are listed once per round, in round order and with repeats; the objects
        // passed over follow, without repeats.
        for (const Drag& d : r.Winner.Rounds) html += "<li>" + Escape(d.From) + "</li>";
        for (const std::string& used : ObjectsUsed(r)) html += "<li>" + Escape(used) + "</li>";
        html += "</ul></td><td class=\"evaluations\">" + std::to_string(r.Evaluations) + "</td></tr>\n";
    }
    // The JSON does not go through Escape, because entities are not decoded inside a script
    // element and would end up in the data.
    html += "</tbody></table>\n<script type=\"application/json\" id=\"report-data\">" + DataJson(rows) + "</script>\n</body></html>\n";
    return html;
}

bool WritePage(const std::filesystem::path& dir, const std::vector<LevelRow>& rows, std::string& error) {
    const std::filesystem::path file = dir / "index.html";
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << PageHtml(rows);
    // The directory must exist already, since opening a stream creates none. A failed open leaves
    // the stream failed, so this one test after the write covers it as well.
    if (!out) {
        error = file.string() + " cannot be written";
        return false;
    }
    return true;
}

}  // namespace Ironvale::Solver
