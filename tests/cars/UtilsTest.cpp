#include "cars/Utils.h"

#include "platform/core/GameObject.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace podium {
namespace {

GameObject* AddChild(GameObject& parent, const std::string& name) {
    return parent.AdoptChild(std::make_unique<GameObject>(name));
}

// Car
//   Chassis
//     Wheel A           <- matches "Wheel"
//       Wheel A Hub     <- matches too, but lies inside a match
//   Wheel B
//   Body Panel
class FindRecursiveTree : public ::testing::Test {
protected:
    FindRecursiveTree() {
        chassis = AddChild(root, "Chassis");
        wheelA = AddChild(*chassis, "Wheel A");
        hubA = AddChild(*wheelA, "Wheel A Hub");
        wheelB = AddChild(root, "Wheel B");
        panel = AddChild(root, "Body Panel");
    }

    GameObject root{"Car Wheel"};
    GameObject* chassis;
    GameObject* wheelA;
    GameObject* hubA;
    GameObject* wheelB;
    GameObject* panel;
};

TEST_F(FindRecursiveTree, FirstMatchInPreOrderWins) {
    // The root's own name matches but is never tested; an earlier sibling's subtree comes before
    // a later sibling, and a matching object comes before what lies inside it.
    EXPECT_EQ(Utils::FindRecursive(root, {"Wheel"}), wheelA);
    EXPECT_EQ(Utils::FindRecursive(*wheelA, {"Wheel"}), hubA);
    EXPECT_EQ(Utils::FindRecursive(root, {"Hub"}), hubA);
    EXPECT_EQ(Utils::FindRecursive(root, {"Panel", "Hub"}), hubA) << "any of the names, first in search order";
    EXPECT_EQ(Utils::FindRecursive(root, {"Missing", "Body"}), panel);
    EXPECT_EQ(Utils::FindRecursive(root, {"wheel"}), nullptr) << "names compare case-sensitively";
    EXPECT_EQ(Utils::FindRecursive(root, {"Car"}), nullptr);
    EXPECT_EQ(Utils::FindRecursive(*hubA, {"Wheel"}), nullptr);
}

TEST_F(FindRecursiveTree, RejectedObjectsAreNotNamedButTheirChildrenAreSearched) {
    const Utils::ObjectFilter notA = [&](const GameObject& o) { return &o != wheelA; };
    EXPECT_EQ(Utils::FindRecursive(root, notA, {"Wheel"}), hubA);
    const Utils::ObjectFilter onlyB = [&](const GameObject& o) { return &o == wheelB; };
    EXPECT_EQ(Utils::FindRecursive(root, onlyB, {"Wheel"}), wheelB);
    const Utils::ObjectFilter none = [](const GameObject&) { return false; };
    EXPECT_EQ(Utils::FindRecursive(root, none, {"Wheel"}), nullptr);
}

TEST_F(FindRecursiveTree, InactiveObjectsAreSearched) {
    chassis->SetActive(false);
    EXPECT_EQ(Utils::FindRecursive(root, {"Hub"}), hubA);
}

} // namespace
} // namespace podium
