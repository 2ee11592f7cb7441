#include "platform/vehicle/TyreModel.h"

#include <gtest/gtest.h>

#include <cmath>

namespace podium {
namespace {

using tyre::Contact;
using tyre::TyreForce;

Contact Rolling(double forwardMps, double sideMps) {
    Contact c;
    c.Load = 4000.0;
    c.Grip = 1.5;
    c.ForwardSpeed = forwardMps;
    c.SideSpeed = sideMps;
    c.ForwardStopForce = 1e6;
    c.SideStopForce = 1e6;
    return c;
}

double SlipSpeed(double forwardMps, double degrees) { return forwardMps * std::tan(degrees * 3.14159265358979 / 180.0); }

// Sideways grip climbs to its peak and then falls to the sliding level, never to nothing: past the
// limit a car slides on, it does not dig in.
TEST(TyreModel, SidewaysGripPeaksThenFallsToASlide) {
    const double peak = 1.5 * 4000.0;
    const double at2 = std::fabs(TyreForce(Rolling(30.0, SlipSpeed(30.0, 2.0))).Side);
    const double atPeak = std::fabs(TyreForce(Rolling(30.0, SlipSpeed(30.0, 7.45))).Side);
    const double at30 = std::fabs(TyreForce(Rolling(30.0, SlipSpeed(30.0, 30.0))).Side);
    EXPECT_LT(at2, atPeak);
    EXPECT_NEAR(atPeak, peak, peak * 0.01);
    EXPECT_NEAR(at30, peak * tyre::k_SlidingGrip, peak * 0.01);
    EXPECT_LT(TyreForce(Rolling(30.0, 1.0)).Side, 0.0) << "pushes against the slide";
    EXPECT_GT(TyreForce(Rolling(30.0, -1.0)).Side, 0.0);
}

// Braking takes grip from the side; the drive only gets what cornering leaves; neither ever takes
// more than its share of the circle.
TEST(TyreModel, DriveAndBrakeShareTheCircleWithCornering) {
    const double circle = 1.5 * 4000.0;
    Contact drive = Rolling(30.0, 0.0);
    drive.DriveForce = 1e5;
    EXPECT_NEAR(TyreForce(drive).Forward, tyre::k_MaxDriveShare * circle, 1.0) << "traction held to grip";
    drive.SideSpeed = SlipSpeed(30.0, 7.45);
    const tyre::Force cornering = TyreForce(drive);
    EXPECT_NEAR(std::fabs(cornering.Side), circle, circle * 0.01) << "the bend keeps its grip";
    EXPECT_LT(cornering.Forward, 0.05 * circle) << "and the throttle waits";

    Contact brake = Rolling(30.0, SlipSpeed(30.0, 7.45));
    brake.BrakeForce = 1e5;
    const tyre::Force braking = TyreForce(brake);
    EXPECT_NEAR(braking.Forward, -tyre::k_MaxLongitudinalShare * circle, 1.0);
    EXPECT_LT(std::fabs(braking.Side), circle * 0.9);
    EXPECT_GT(std::fabs(braking.Side), circle * 0.5) << "still turns while braking";
}

// What the tyre says of its slide (for the squeal and the marks): nothing while it grips, however
// hard it drives or corners up to the peak; all of it past three peak slips or locked.
TEST(TyreModel, SlideFiguresSayWhenTheTyreSlides) {
    struct Case {
        const char* Name;
        double SlipDeg;
        double DriveN, BrakeN, Lock;
        double Side, Forward;   // expected SideSliding and ForwardSliding
    };
    const double peakDeg = tyre::k_PeakSlipRad * 180.0 / 3.14159265358979;
    const Case cases[] = {
        {"rolling", 0.0, 0.0, 0.0, 0.0, 0.0, 0.0},
        {"floored", 0.0, 1e5, 0.0, 0.0, 0.0, 0.0},
        {"braking hard", 0.0, 0.0, 1e5, 0.0, 0.0, 0.0},
        {"cornering at the peak", peakDeg, 0.0, 0.0, 0.0, 0.0, 0.0},
        {"floored at the peak", peakDeg, 1e5, 0.0, 0.0, 0.0, 0.0},
        {"twice the peak", 2.0 * peakDeg, 0.0, 0.0, 0.0, 0.5, 0.0},
        {"far past the peak", 40.0, 0.0, 0.0, 0.0, 1.0, 0.0},
        {"locked, straight on", 0.0, 0.0, 0.0, 1.0, 0.0, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Contact contact = Rolling(30.0, SlipSpeed(30.0, c.SlipDeg));
        contact.DriveForce = c.DriveN;
        contact.BrakeForce = c.BrakeN;
        contact.Lock = c.Lock;
        const tyre::Force f = TyreForce(contact);
        EXPECT_NEAR(f.SideSliding, c.Side, 0.02);
        EXPECT_NEAR(f.ForwardSliding, c.Forward, 0.02);
    }
    // Locked and sliding sideways: the slide is split between across and along the wheel.
    Contact locked = Rolling(20.0, 20.0);
    locked.Lock = 1.0;
    const tyre::Force skid = TyreForce(locked);
    EXPECT_NEAR(skid.SideSliding, std::sqrt(0.5), 0.01);
    EXPECT_NEAR(skid.ForwardSliding, std::sqrt(0.5), 0.01);
}

// A locked wheel slides against its own travel; a standing one is not pushed about; and no force
// is larger than what stops the contact within the step.
TEST(TyreModel, LockedWheelsSlideAndForcesNeverOvershoot) {
    Contact locked = Rolling(20.0, 5.0);
    locked.Lock = 1.0;
    const tyre::Force slide = TyreForce(locked);
    EXPECT_NEAR(std::atan2(slide.Side, slide.Forward), std::atan2(-5.0, -20.0), 1e-6);
    EXPECT_NEAR(std::hypot(slide.Forward, slide.Side), tyre::k_SlidingGrip * 1.5 * 4000.0, 1.0);
    EXPECT_EQ(slide.Sliding, 1.0);

    Contact standing = Rolling(0.0, 0.0);
    standing.BrakeForce = 5000.0;
    standing.ForwardStopForce = 0.0;
    standing.SideStopForce = 0.0;
    const tyre::Force still = TyreForce(standing);
    EXPECT_EQ(still.Forward, 0.0);
    EXPECT_EQ(still.Side, 0.0);

    Contact creeping = Rolling(0.2, 0.3);
    creeping.BrakeForce = 5000.0;
    creeping.ForwardStopForce = 150.0;
    creeping.SideStopForce = 80.0;
    const tyre::Force settle = TyreForce(creeping);
    EXPECT_NEAR(settle.Forward, -150.0, 1e-9);
    EXPECT_NEAR(settle.Side, -80.0, 1e-9);
}

// Grass grips less than tarmac and drags at the tyres; a kerb is nearly tarmac.
TEST(TyreModel, GrassGripsLessAndDrags) {
    const tyre::Surface tarmac = tyre::SurfaceOf(1.0);
    const tyre::Surface kerb = tyre::SurfaceOf(0.9);
    const tyre::Surface grass = tyre::SurfaceOf(0.7);
    EXPECT_EQ(tarmac.Grip, 1.0);
    EXPECT_GT(kerb.Grip, 0.94);
    EXPECT_EQ(kerb.RollingResistance, tarmac.RollingResistance);
    EXPECT_LT(grass.Grip, 0.85);
    EXPECT_GT(grass.RollingResistance, 3.0 * tarmac.RollingResistance);
}

} // namespace
} // namespace podium
