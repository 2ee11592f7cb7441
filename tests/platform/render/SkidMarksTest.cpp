// Tyre marks: strips that join point to point, break where the tyre stops sliding or jumps, and
// live in a ring that never grows past its size (no GL needed).
#include "platform/core/GameObject.h"
#include "platform/render/SkidMarks.h"
#include "support/EngineFixture.h"

namespace podium::testing {
namespace {

class SkidMarksTest : public EngineTest {
protected:
    SkidMarks& Add(int maxSegments = 400) {
        GameObject* object = MakeScene().CreateObject("Marks");
        object->SetActive(false);
        auto* marks = object->AddComponent<SkidMarks>();
        marks->MaxSegments = maxSegments;
        marks->SegmentLength = 0.5f;
        marks->Width = 0.2f;
        object->SetActive(true);
        return *marks;
    }
    static void Slide(SkidMarks& marks, int track, float fromZ, float toZ, float x = 0.0f) {
        for (float z = fromZ; z <= toZ + 1e-4f; z += 0.5f)
            marks.AddPoint(track, {x, 0.0f, z}, math::k_Up, {0.0f, 0.0f, 1.0f}, 1.0f);
    }
};

TEST_F(SkidMarksTest, PointsJoinIntoAStripAsWideAsTheMark) {
    SkidMarks& marks = Add();
    Slide(marks, 0, 0.0f, 5.0f);
    ASSERT_EQ(marks.Segments().size(), 10u);
    for (const SkidSegment& s : marks.Segments()) {
        EXPECT_NEAR(glm::length(s.FromRight - s.FromLeft), 0.2f, 1e-4f);
        EXPECT_NEAR(s.ToLeft.z - s.FromLeft.z, 0.5f, 1e-4f);
        EXPECT_GT(s.FromLeft.y, 0.0f) << "lies on the road, not in it";
        EXPECT_LT(s.FromLeft.y, 0.05f);
    }
    // Closer than a segment's length, a new point waits.
    marks.AddPoint(0, {0.0f, 0.0f, 5.2f}, math::k_Up, {0.0f, 0.0f, 1.0f}, 1.0f);
    EXPECT_EQ(marks.Segments().size(), 10u);
}

// The strip of one tyre never bridges a gap: not where it gripped again, not across a jump (a
// respawn), and not to another tyre's strip.
TEST_F(SkidMarksTest, StripsBreakAtGapsJumpsAndBetweenTyres) {
    SkidMarks& marks = Add();
    Slide(marks, 0, 0.0f, 2.0f);
    marks.EndTrack(0);
    Slide(marks, 0, 6.0f, 8.0f);
    Slide(marks, 0, 40.0f, 41.0f);      // jumped far ahead
    Slide(marks, 1, 0.0f, 2.0f, 1.6f);  // the other rear tyre
    EXPECT_EQ(marks.Segments().size(), 4u + 4u + 2u + 4u);
    for (const SkidSegment& s : marks.Segments()) {
        EXPECT_LE(glm::length(s.ToLeft - s.FromLeft), 0.5f + 1e-4f);
        EXPECT_NEAR(s.ToLeft.x, s.FromLeft.x, 1e-4f);
    }
}

TEST_F(SkidMarksTest, TheOldestMarksGiveWayAndMemoryStaysPut) {
    SkidMarks& marks = Add(8);
    const size_t capacity = marks.Segments().capacity();
    Slide(marks, 0, 0.0f, 50.0f);
    ASSERT_EQ(marks.Segments().size(), 8u);
    EXPECT_EQ(marks.Segments().capacity(), capacity);
    for (const SkidSegment& s : marks.Segments()) EXPECT_GE(s.FromLeft.z, 46.0f - 1e-4f) << "only the newest are kept";
    const uint64_t version = marks.Version();
    marks.Clear();
    EXPECT_TRUE(marks.Segments().empty());
    EXPECT_NE(marks.Version(), version);
}

} // namespace
} // namespace podium::testing
