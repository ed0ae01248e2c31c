/*
 * Computes closest points, ray hits and sphere sweeps against basic shapes, without any stored
 * state. A ray is an origin, a direction and a length; the direction must have unit length,
 * because the quadratics leave out its square and the results are read as distances. An empty
 * result means no hit, which for spheres, capsules and boxes includes a ray that starts inside.
 * Sweeps are reduced to rays: the shape is grown by the sphere's radius, its pieces are tested
 * with RayBox and RayCapsule, and the earliest hit is kept.
 */
#include "platform/physics/internal/geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Platform::Physics::Detail {

namespace {
constexpr float kParallel = 1e-12f;

std::optional<float> Earlier(std::optional<float> a, std::optional<float> b) {
    if (!a) return b;
    if (!b) return a;
    return std::min(*a, *b);
}
}  // namespace

Vector3 ClosestPointOnSegment(const Vector3& p, const Vector3& a, const Vector3& b) {
    const Vector3 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    // A segment of almost no length is treated as its start, which avoids dividing by zero.
    if (len2 <= kParallel) return a;
    // The clamp keeps the result between the ends: for a segment from x = 0 to x = 4 and a point
    // at x = 6, 24 / 16 = 1.5 becomes 1, which is b.
    const float t = std::clamp(glm::dot(p - a, ab) / len2, 0.f, 1.f);
    return a + ab * t;
}

// The box is centred on the origin with half extents h, which must not be negative. A point inside
// comes back unchanged.
Vector3 ClosestPointOnBox(const Vector3& p, const Vector3& h) { return glm::clamp(p, -h, h); }

// Voronoi regions of the triangle, in the order that settles most points early.
Vector3 ClosestPointOnTriangle(const Vector3& p, const Vector3& a, const Vector3& b, const Vector3& c) {
    const Vector3 ab = b - a;
    const Vector3 ac = c - a;
    const Vector3 ap = p - a;
    const float d1 = glm::dot(ab, ap);
    const float d2 = glm::dot(ac, ap);
    if (d1 <= 0.f && d2 <= 0.f) return a;

    const Vector3 bp = p - b;
    const float d3 = glm::dot(ab, bp);
    const float d4 = glm::dot(ac, bp);
    if (d3 >= 0.f && d4 <= d3) return b;

    // vc is the weight of c before scaling. When it is not positive the point lies beyond edge ab,
    // and d1 - d3 equals the squared length of ab, so the quotient is the fraction along that
    // edge. vb and va do the same for the other two edges.
    const float vc = d1 * d4 - d3 * d2;
    if (vc <= 0.f && d1 >= 0.f && d3 <= 0.f) return a + ab * (d1 / (d1 - d3));

    const Vector3 cp = p - c;
    const float d5 = glm::dot(ab, cp);
    const float d6 = glm::dot(ac, cp);
    if (d6 >= 0.f && d5 <= d6) return c;

    const float vb = d5 * d2 - d1 * d6;
    if (vb <= 0.f && d2 >= 0.f && d6 <= 0.f) return a + ac * (d2 / (d2 - d6));

    const float va = d3 * d6 - d5 * d4;
    if (va <= 0.f && (d4 - d3) >= 0.f && (d5 - d6) >= 0.f)
        return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));

    // All regions on the rim are ruled out, so the three weights are divided by their sum to give
    // a point on the face.
    const float denom = 1.f / (va + vb + vc);
    return a + ab * (vb * denom) + ac * (vc * denom);
}

std::optional<float> RaySphere(const Vector3& o, const Vector3& d, float length, const Vector3& c, float r) {
    const Vector3 m = o - c;
    const float b = glm::dot(m, d);
    const float cc = glm::dot(m, m) - r * r;
    if (cc < 0.f) return std::nullopt;  // starts inside
    if (b > 0.f) return std::nullopt;   // outside and going away
    // Solves t * t + 2 * b * t + cc = 0 for the nearer root. From x = -5 along +x towards a unit
    // sphere at 0: b = -5, cc = 24, disc = 1, so t = 5 - 1 = 4.
    const float disc = b * b - cc;
    if (disc < 0.f) return std::nullopt;
    const float t = std::max(0.f, -b - std::sqrt(disc));
    if (t > length) return std::nullopt;
    return t;
}

std::optional<float> RayCapsule(const Vector3& o, const Vector3& d, float length, const Vector3& a, const Vector3& b,
                                float r) {
    const Vector3 ba = b - a;
    const float baba = glm::dot(ba, ba);
    if (baba <= kParallel) return RaySphere(o, d, length, a, r);
    // Without this test a start inside could still hit an end sphere from within: midway along a
    // segment from x = 0 to 4 with r = 1, going along +x, the sphere at b would report a hit at 1.
    if (glm::length2(o - ClosestPointOnSegment(o, a, b)) < r * r) return std::nullopt;

    // The side first: entering the cylinder between the caps is entering the capsule, because the
    // cap spheres lie inside that cylinder.
    const Vector3 oa = o - a;
    const float bard = glm::dot(ba, d);
    const float baoa = glm::dot(ba, oa);
    // The whole quadratic is scaled by baba, so the axis need not be normalised. qa falls to zero
    // when the ray runs along the axis; it can then enter only through a cap.
    const float qa = baba - bard * bard;
    if (qa > kParallel) {
        const float qb = baba * glm::dot(oa, d) - baoa * bard;
        const float qc = baba * glm::dot(oa, oa) - baoa * baoa - r * r * baba;
        const float h = qb * qb - qa * qc;
        if (h >= 0.f) {
            const float t = (-qb - std::sqrt(h)) / qa;
            // y is the position along the axis times baba: 0 at a and baba at b. Outside that
            // range the hit is on the endless cylinder past the ends, and the cap spheres decide.
            const float y = baoa + t * bard;
            if (y > 0.f && y < baba && t >= 0.f && t <= length) return t;
        }
    }
    return Earlier(RaySphere(o, d, length, a, r), RaySphere(o, d, length, b, r));
}

std::optional<ShapeHit> RayBox(const Vector3& o, const Vector3& d, float length, const Vector3& h) {
    // The comparison is strict, so a ray that starts on a face and heads inwards still hits, at
    // distance 0.
    if (std::abs(o.x) < h.x && std::abs(o.y) < h.y && std::abs(o.z) < h.z) return std::nullopt;
    float enter = -std::numeric_limits<float>::infinity();
    float leave = length;
    int axis = -1;
    float side = 0.f;
    // Each axis narrows the stretch in which the ray is between its two faces. From x = -5 along
    // +x to a box with half extents 1, x gives 4 to 6 and the parallel axes set no limit, so the
    // hit is at 4 with normal -x.
    for (int i = 0; i < 3; ++i) {
        if (std::abs(d[i]) < 1e-9f) {
            // A ray parallel to these faces never crosses them: it is either always outside this
            // pair, a miss, or always between them.
            if (o[i] < -h[i] || o[i] > h[i]) return std::nullopt;
            continue;
        }
        float t1 = (-h[i] - o[i]) / d[i];
        float t2 = (h[i] - o[i]) / d[i];
        float s = -1.f;
        if (t1 > t2) {
            std::swap(t1, t2);
            s = 1.f;
        }
        if (t1 > enter) {
            enter = t1;
            axis = i;
            side = s;
        }
        leave = std::min(leave, t2);
        if (enter > leave) return std::nullopt;
    }
    // axis stays -1 when the direction is zero on every axis. A negative enter means the box lies
    // behind or the ray is leaving it from its surface.
    if (axis < 0 || enter < 0.f || enter > length) return std::nullopt;
    ShapeHit hit;
    hit.Distance = enter;
    hit.Normal = Vector3(0.f);
    hit.Normal[axis] = side;
    return hit;
}

std::optional<ShapeHit> RayTriangle(const Vector3& o, const Vector3& d, float length, const Vector3& a,
                                    const Vector3& b, const Vector3& c, bool cullBack) {
    const Vector3 e1 = b - a;
    const Vector3 e2 = c - a;
    const Vector3 p = glm::cross(d, e2);
    const float det = glm::dot(e1, p);
    // det is positive when the ray runs against cross(e1, e2), so with cullBack only that side can
    // be hit. A value near zero means a ray parallel to the triangle or a triangle with hardly any
    // area.
    if (cullBack ? det < 1e-12f : std::abs(det) < 1e-12f) return std::nullopt;
    const float inv = 1.f / det;
    const Vector3 s = o - a;
    const float u = glm::dot(s, p) * inv;
    // u and v are the weights of b and c; the hit is inside while neither is negative and their
    // sum stays within 1.
    if (u < 0.f || u > 1.f) return std::nullopt;
    const Vector3 q = glm::cross(s, e1);
    const float v = glm::dot(d, q) * inv;
    if (v < 0.f || u + v > 1.f) return std::nullopt;
    const float t = glm::dot(e2, q) * inv;
    if (t < 0.f || t > length) return std::nullopt;
    Vector3 n = glm::normalize(glm::cross(e1, e2));
    if (glm::dot(n, d) > 0.f) n = -n;  // the side the ray came from
    return ShapeHit{t, n};
}

// The box grown by r is the union of three boxes each grown along one axis and of capsules on
// the twelve edges; the first entry into any of them is the first contact.
std::optional<float> SweepSphereBox(const Vector3& o, const Vector3& d, float length, float r, const Vector3& h) {
    std::optional<float> best;
    for (int i = 0; i < 3; ++i) {
        Vector3 grown = h;
        grown[i] += r;
        // Only the distance is used. With h = (1, 1, 1) and r = 0.5, a centre coming from x = -5
        // along +x meets the box grown along x after 3.5.
        if (auto hit = RayBox(o, d, length, grown)) best = Earlier(best, hit->Distance);
    }
    for (int axis = 0; axis < 3; ++axis) {
        const int u = (axis + 1) % 3;
        const int v = (axis + 2) % 3;
        // The two bits pick the signs on the other two axes, which gives the four edges parallel
        // to this one. The capsules' round ends also cover the box's corners.
        for (int corner = 0; corner < 4; ++corner) {
            Vector3 a(0.f);
            a[u] = (corner & 1) ? h[u] : -h[u];
            a[v] = (corner & 2) ? h[v] : -h[v];
            Vector3 b = a;
            a[axis] = -h[axis];
            b[axis] = h[axis];
            best = Earlier(best, RayCapsule(o, d, length, a, b, r));
        }
    }
    return best;
}

// A triangle grown by r: the slab over its face on either side, and capsules on its edges.
std::optional<float> SweepSphereTriangle(const Vector3& o, const Vector3& d, float length, float r, const Vector3& a,
                                         const Vector3& b, const Vector3& c) {
    std::optional<float> best;
    const Vector3 cross = glm::cross(b - a, c - a);
    const float area2 = glm::length(cross);
    // A triangle without area has no usable normal; its edges are still tested below.
    if (area2 > 1e-12f) {
        const Vector3 n = cross / area2;
        const float dist = glm::dot(o - a, n);
        // A centre within r of the plane cannot enter the slab through its face; if it is off to
        // the side, an edge capsule finds the contact.
        if (std::abs(dist) > r) {
            const float side = dist > 0.f ? 1.f : -1.f;
            const float approach = glm::dot(d, n) * side;
            if (approach < 0.f) {
                const float t = (std::abs(dist) - r) / -approach;
                if (t <= length) {
                    // The centre at the moment of contact is moved back by r towards the plane,
                    // which gives the touching point. From a height of 3 with r = 1, going
                    // straight in, t is 2.
                    const Vector3 onPlane = o + d * t - n * (side * r);
                    // Inside test by edge normals in the triangle's plane.
                    const bool inside = glm::dot(glm::cross(b - a, onPlane - a), n) >= 0.f &&
                                        glm::dot(glm::cross(c - b, onPlane - b), n) >= 0.f &&
                                        glm::dot(glm::cross(a - c, onPlane - c), n) >= 0.f;
                    if (inside) best = t;
                }
            }
        }
    }
    best = Earlier(best, RayCapsule(o, d, length, a, b, r));
    best = Earlier(best, RayCapsule(o, d, length, b, c, r));
    best = Earlier(best, RayCapsule(o, d, length, c, a, r));
    return best;
}

}  // namespace Platform::Physics::Detail
