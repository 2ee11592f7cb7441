#include "platform/vehicle/TyreModel.h"

#include <algorithm>
#include <cmath>

namespace podium::tyre {

Surface SurfaceOf(double friction) {
    const double f = std::clamp(friction, 0.1, 1.0);
    Surface s;
    s.Grip = std::sqrt(f);
    s.RollingResistance = 0.012 + 0.4 * std::clamp(0.9 - f, 0.0, 0.2);
    return s;
}

double LateralCurve(double slipRad) {
    const double x = std::fabs(slipRad) / k_PeakSlipRad;
    if (x <= 1.0) return x * (2.0 - x);
    const double fade = std::min((x - 1.0) / 2.0, 1.0);
    return 1.0 - (1.0 - k_SlidingGrip) * fade * (2.0 - fade);
}

namespace {
double Limit(double value, double bound) { return std::clamp(value, -bound, bound); }
double Sign(double v) { return v > 0.0 ? 1.0 : (v < 0.0 ? -1.0 : 0.0); }
} // namespace

Force TyreForce(const Contact& c) {
    Force out;
    if (!(c.Load > 0.0) || !(c.Grip > 0.0)) return out;
    const double circle = c.Grip * c.Load;
    const double vf = c.ForwardSpeed;
    const double vs = c.SideSpeed;

    // Rolling: braking and rolling drag first, held to their share of the circle; sideways grip
    // next; the drive gets what is left, as a traction control would give it, so that a floored
    // throttle in a bend does not spin the car.
    const double resist = std::min(c.BrakeForce + c.RollingResistance * c.Load, c.ForwardStopForce);
    const double brake = std::min(resist, k_MaxLongitudinalShare * circle);
    const double slip = std::atan2(std::fabs(vs), std::max(std::fabs(vf), k_SlipReferenceMps));
    const double brakeRoom =
        circle * std::sqrt(std::max(0.0, 1.0 - k_BrakeShareOfCircle * (brake / circle) * (brake / circle)));
    const double sideMagnitude = std::min({LateralCurve(slip) * circle, brakeRoom, c.SideStopForce});
    const double side = -Sign(vs) * sideMagnitude;
    const double driveRoom = std::sqrt(std::max(0.0, brakeRoom * brakeRoom - sideMagnitude * sideMagnitude));
    const double drive = Limit(c.DriveForce, std::min(driveRoom, k_MaxDriveShare * c.Grip * std::min(c.Load, c.DriveLoad)));
    const double forward = drive - Sign(vf) * brake;
    const double rollingSliding = std::clamp((slip / k_PeakSlipRad - 1.0) / 2.0, 0.0, 1.0);

    // Locked: the tyre slides against its travel with the sliding grip.
    const double lock = std::clamp(c.Lock, 0.0, 1.0);
    double lockedForward = 0.0, lockedSide = 0.0;
    const double speed = std::hypot(vf, vs);
    if (lock > 0.0) {
        if (speed > 1e-6) {
            const double push = k_SlidingGrip * circle;
            lockedForward = -Limit(push * vf / speed, c.ForwardStopForce);
            lockedSide = -Limit(push * vs / speed, c.SideStopForce);
        }
    }
    out.Forward = forward + (lockedForward - forward) * lock;
    out.Side = side + (lockedSide - side) * lock;
    out.Sliding = rollingSliding + (1.0 - rollingSliding) * lock;
    const double across = speed > 1e-6 ? std::fabs(vs) / speed : 0.0;
    const double along = speed > 1e-6 ? std::fabs(vf) / speed : 0.0;
    out.SideSliding = rollingSliding + (across - rollingSliding) * lock;
    out.ForwardSliding = along * lock;
    return out;
}

} // namespace podium::tyre
