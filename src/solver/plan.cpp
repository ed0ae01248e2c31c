#include "solver/plan.h"

#include "platform/assets/json.h"

namespace Ironvale::Solver {

namespace {
// Three decimals: the script reads back to the same points whatever the job or the machine.
double Rounded(double v) {
    const double r = static_cast<double>(static_cast<long long>(v * 1000.0 + (v < 0 ? -0.5 : 0.5))) / 1000.0;
    return r == 0.0 ? 0.0 : r;
}
}  // namespace

std::string PlanScript(const Plan& plan, bool giveUp) {
    Platform::JsonDocument doc;
    Platform::JsonOut steps = doc.RootOut().Member("steps");
    steps.MakeArray();
    for (size_t i = 0; i < plan.Rounds.size(); ++i) {
        const Drag& d = plan.Rounds[i];
        Platform::JsonOut step = steps.Append();
        if (i == 0) step.Member("after").SetNumber(0.5);
        else {
            // The "after" lets the previous drag's round start before its end is waited for: the
            // status read in the same frame as a lift is still the round before.
            step.Member("after").SetNumber(0.2);
            step.Member("on_status").SetString("Finished");
        }
        Platform::JsonOut drag = step.Member("drag");
        drag.Member("from").SetString(d.From);
        Platform::JsonOut to = drag.Member("to");
        to.MakeArray();
        for (const Platform::Vector2& p : d.To) {
            Platform::JsonOut point = to.Append();
            point.Append().SetNumber(Rounded(p.x));
            point.Append().SetNumber(Rounded(p.y));
        }
        drag.Member("seconds").SetNumber(Rounded(d.Seconds));
    }
    if (giveUp) {
        Platform::JsonOut step = steps.Append();
        step.Member("after").SetNumber(0.2);
        step.Member("on_status").SetString("Finished");
        step.Member("game_event").SetString("SkipLevel");
    }
    return doc.Text(true) + "\n";
}

}  // namespace Ironvale::Solver
