#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "flow/loop_pool.h"

namespace FlowTesting {
namespace {

using Ironvale::LoopPool::Remove;
using Ironvale::LoopPool::Split;

TEST(LoopPool, SplitsAtSpacesAndKeepsOnlyNames) {
    struct Case {
        const char* Text;
        std::vector<std::string> Names;
    };
    const Case cases[] = {
        {"A B C ", {"A", "B", "C"}},
        {"A  B ", {"A", "B"}},  // doubled and trailing spaces
        {"", {}},
        {"   ", {}},
        {"A", {"A"}},             // the last name without its space
        {" \t B ", {"B"}},        // a blank piece between the spaces
    };
    for (const Case& c : cases) EXPECT_EQ(Split(c.Text), c.Names) << "'" << c.Text << "'";
}

TEST(LoopPool, RemovesWholeNamesOnly) {
    struct Case {
        const char* Text;
        const char* Name;
        const char* Left;
    };
    const Case cases[] = {
        {"L1 XL1 ", "L1", "XL1 "},  // a name that ends with the removed one stays whole
        {"XL1 L1 ", "L1", "XL1 "},
        {"XL1 L1 ", "XL1", "L1 "},
        {"A B A ", "A", "B "},     // every occurrence
        {"A B ", "C", "A B "},
        {"B ", "B", ""},
        {"A  B ", "B", "A "},      // left in the stored form
    };
    for (const Case& c : cases) EXPECT_EQ(Remove(c.Text, c.Name), c.Left) << "'" << c.Text << "' - " << c.Name;
}

}  // namespace
}  // namespace FlowTesting
