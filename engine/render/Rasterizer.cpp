#include "engine/render/Rasterizer.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

struct Vertex {
    // Kept undivided by w: near clipping needs z and w apart, and these four values mix linearly
    // along an edge.
    float clip[4];
    Vector3 world;
    Vector3 normal;
    Vector2 uv;
    Color color;
    // For a decal on the surface: where it lies across the object's front, and its colour.
    Vector2 decalUv;
    Color decalColor;
};

// The point a fraction t of the way from a to b. A field added to Vertex has to be mixed here too,
// or corners made by near clipping would lack it.
Vertex Lerp(const Vertex& a, const Vertex& b, float t) {
    Vertex r;
    for (int k = 0; k < 4; ++k) r.clip[k] = a.clip[k] + (b.clip[k] - a.clip[k]) * t;
    r.world = Vector3::LerpUnclamped(a.world, b.world, t);
    r.normal = Vector3::LerpUnclamped(a.normal, b.normal, t);
    r.uv = a.uv + (b.uv - a.uv) * t;
    r.decalUv = a.decalUv + (b.decalUv - a.decalUv) * t;
    r.decalColor = a.decalColor + Color{b.decalColor.r - a.decalColor.r, b.decalColor.g - a.decalColor.g,
                                        b.decalColor.b - a.decalColor.b, b.decalColor.a - a.decalColor.a} *
                                      t;
    r.color =
        a.color + Color{b.color.r - a.color.r, b.color.g - a.color.g, b.color.b - a.color.b, b.color.a - a.color.a} * t;
    return r;
}

// Bilinear lookup. An empty image counts as white, so a colour multiplied by it stays as it is.
Color Sample(const Image& image, Vector2 uv) {
    if (image.empty()) return Color::white();
    // Texel centres lie at half steps, hence the 0.5: with a width of 4, uv.x = 0.5 gives u = 1.5,
    // halfway between columns 1 and 2. v is flipped because uv.y grows upwards while rows go down.
    float u = Mathf::Clamp01(uv.x) * image.width() - 0.5f;
    float v = (1 - Mathf::Clamp01(uv.y)) * image.height() - 0.5f;
    // Floor, not a plain cast: at uv.x = 0, u is -0.5, so x0 is -1 and fx 0.5. px clamps both
    // columns to 0 and the edge texel comes out unmixed.
    int x0 = static_cast<int>(std::floor(u)), y0 = static_cast<int>(std::floor(v));
    float fx = u - x0, fy = v - y0;
    auto px = [&](int x, int y) {
        return image.at(std::clamp(x, 0, image.width() - 1), std::clamp(y, 0, image.height() - 1)).ToColor();
    };
    Color top = Color::Lerp(px(x0, y0), px(x0 + 1, y0), fx);
    Color bottom = Color::Lerp(px(x0, y0 + 1), px(x0 + 1, y0 + 1), fx);
    return Color::Lerp(top, bottom, fy);
}

// Fills the triangles of one instance. It keeps references to the target, list, batch and
// instance, so they have to outlive it.
class TriangleRaster {
public:
    TriangleRaster(RasterTarget& target, const DrawList& list, const DrawBatch& batch, const InstanceData& instance)
        : t_(target),
          list_(list),
          batch_(batch),
          instance_(instance),
          image_(batch.textures[instance.texture]->cpuImage()),
          decal_(batch.decal ? &batch.decal->cpuImage() : nullptr) {}

    // The sphere of diameter 1 in the instance's own units, found per pixel on its stand-in.
    struct Traced {
        // Inverse of the model matrix. In the instance's own units even a stretched sphere is
        // round with radius 0.5, so FindSphere needs no case for scale.
        Matrix4x4 toOwn;
        Vector3 eye;  // the camera in the instance's own units
        // Across the object's front, as the vertices of a mesh carry it.
        Vector3 centre, right, up;
        float width, height;
    };
    // Call before Draw. Only the pointer is kept, so `traced` has to live until the last Draw.
    void Trace(const Traced& traced) { traced_ = &traced; }

    void Draw(const Vertex& a, const Vertex& b, const Vertex& c) {
        // Clip against the near plane (z >= -w); the rest is clipped per pixel.
        Vertex in[3] = {a, b, c}, out[4];
        // One walk around the edges keeps the corners in front and adds a point wherever an edge
        // crosses the plane. Cutting off one corner leaves 4 points, cutting off two leaves 3;
        // their order, and so the winding, is kept.
        int n = 0;
        for (int i = 0; i < 3; ++i) {
            const Vertex& p = in[i];
            const Vertex& q = in[(i + 1) % 3];
            float dp = p.clip[2] + p.clip[3], dq = q.clip[2] + q.clip[3];
            if (dp >= 0) out[n++] = p;
            // The signs differ here, so dp - dq cannot be zero. With dp = 1 and dq = -3 the
            // crossing lies at t = 1 / 4.
            if ((dp >= 0) != (dq >= 0)) out[n++] = Lerp(p, q, dp / (dp - dq));
        }
        // A fan around the first point: 4 points give the triangles 0 1 2 and 0 2 3, no points
        // give none.
        for (int i = 1; i + 1 < n; ++i) Fill(out[0], out[i], out[i + 1]);
    }

private:
    struct Screen {
        float x, y, z, invW;
    };
    Screen Project(const Vertex& v) const {
        // Clipping on z + w does not by itself keep w above zero; the floor keeps the divisions
        // finite.
        float w = std::max(v.clip[3], 1e-6f);
        int W = t_.color->width(), H = t_.color->height();
        return {(v.clip[0] / w + 1) * 0.5f * W, (v.clip[1] / w + 1) * 0.5f * H, (v.clip[2] / w + 1) * 0.5f, 1 / w};
    }

    void Fill(const Vertex& a, const Vertex& b, const Vertex& c) {
        Screen sa = Project(a), sb = Project(b), sc = Project(c);
        // Twice the signed area, positive for corners counterclockwise with y upwards: (0, 0), (4,
        // 0), (0, 3) give 12. The weights divide by the signed value, so they are positive inside
        // for either winding.
        float area = (sb.x - sa.x) * (sc.y - sa.y) - (sb.y - sa.y) * (sc.x - sa.x);
        if (std::fabs(area) < 1e-9f) return;
        if (area < 0 && batch_.mesh->closed) return;  // a back face, as GL culls it
        int W = t_.color->width(), H = t_.color->height();
        int x0 = std::max(0, static_cast<int>(std::floor(std::min({sa.x, sb.x, sc.x}))));
        int x1 = std::min(W - 1, static_cast<int>(std::ceil(std::max({sa.x, sb.x, sc.x}))));
        int y0 = std::max(0, static_cast<int>(std::floor(std::min({sa.y, sb.y, sc.y}))));
        int y1 = std::min(H - 1, static_cast<int>(std::ceil(std::max({sa.y, sb.y, sc.y}))));
        // Each weight is linear along a row; pixels whose exact weight is below zero by more than
        // the rounding of the per-pixel test could ever make up are never tested.
        const double span = std::max(x1 - x0, y1 - y0) + 2.0;
        const double reach =
            std::max({double(W), double(H), double(std::fabs(sa.x)), double(std::fabs(sb.x)), double(std::fabs(sc.x)),
                      double(std::fabs(sa.y)), double(std::fabs(sb.y)), double(std::fabs(sc.y))});
        // The row limits are worked out in double, the pixel test in float. That test's rounding
        // error grows with the coordinates and as the area shrinks, so the tolerance does too; if
        // it were too small, pixels the test accepts would be skipped.
        const double slack = 1e-6 * (reach * span + span * span) / std::fabs(area) + 1e-6;
        // How much the weights of a and b change per pixel to the right. The three weights add up
        // to 1, so c's slope is minus the sum of these.
        const double aA = (sb.y - sc.y) / double(area), aB = (sc.y - sa.y) / double(area);
        for (int y = y0; y <= y1; ++y) {
            const double py = y + 0.5;
            const double bA = (double(sb.x) * (sc.y - py) - double(sc.x) * (sb.y - py)) / area;
            const double bB = (double(sc.x) * (sa.y - py) - double(sa.x) * (sc.y - py)) / area;
            double from = x0 + 0.5, to = x1 + 0.5;  // pixel centres
            const double weights[3][3] = {{aA, bA, slack}, {aB, bB, slack}, {-aA - aB, 1 - bA - bB, 3 * slack}};
            // Keeps the x where slope * x + start >= -tolerance. A slope of 0.1 with start -2 puts
            // the left limit just below x = 20; a negative slope limits the right end instead.
            for (const auto& [slope, start, tolerance] : weights) {
                if (slope > 0) from = std::max(from, (-tolerance - start) / slope);
                else if (slope < 0) to = std::min(to, (-tolerance - start) / slope);
                else if (start < -tolerance) to = from - 1;
            }
            // Rounded outwards, as the test in the loop has the last word. The clamp comes before
            // the cast because a tiny slope can give a limit too large for an int.
            const int first = static_cast<int>(std::floor(std::clamp(from - 0.5, x0 - 1.0, x1 + 1.0)));
            const int last = static_cast<int>(std::ceil(std::clamp(to - 0.5, x0 - 1.0, x1 + 1.0)));
            for (int x = std::max(x0, first); x <= std::min(x1, last); ++x) {
                float px = x + 0.5f, py = y + 0.5f;
                float wa = ((sb.x - px) * (sc.y - py) - (sb.y - py) * (sc.x - px)) / area;
                float wb = ((sc.x - px) * (sa.y - py) - (sc.y - py) * (sa.x - px)) / area;
                float wc = 1 - wa - wb;
                if (wa < 0 || wb < 0 || wc < 0) continue;
                // Depth already divided by w is linear across the screen, so the plain weights
                // fit; world position, uv and colour need those from weigh.
                float z = wa * sa.z + wb * sb.z + wc * sc.z;
                Vertex v;
                float pa = 0, pb = 0, pc = 0;
                // Perspective-correct weights, and where on the triangle the pixel lies.
                auto weigh = [&] {
                    // With wa = wb = 0.5 and 1 / w of 1 and 0.5, these are 0.5 and 0.25, then 2/3
                    // and 1/3 after dividing by the sum: the nearer corner counts for more.
                    pa = wa * sa.invW, pb = wb * sb.invW, pc = wc * sc.invW;
                    const float sum = pa + pb + pc;
                    pa /= sum;
                    pb /= sum;
                    pc /= sum;
                    v.world = a.world * pa + b.world * pb + c.world * pc;
                };
                if (traced_) {
                    weigh();
                    if (!FindSphere(v, z)) continue;
                }
                if (z < 0 || z > 1) continue;
                // y counts from the bottom; the image and the depth buffer have their rows from
                // the top.
                int row = H - 1 - y;
                float& depth = (*t_.depth)[static_cast<size_t>(row) * W + x];
                if (z > depth) continue;
                if (!traced_) {
                    weigh();
                    v.normal = a.normal * pa + b.normal * pb + c.normal * pc;
                    v.uv = a.uv * pa + b.uv * pb + c.uv * pc;
                    if (decal_) {
                        v.decalUv = a.decalUv * pa + b.decalUv * pb + c.decalUv * pc;
                        v.decalColor = a.decalColor * pa + b.decalColor * pb + c.decalColor * pc;
                    }
                    v.color = a.color * pa + b.color * pb + c.color * pc;
                }
                Shade(x, row, v, depth, z);
            }
        }
    }

    // Where the ray from the camera through `v.world` first meets the sphere: its surface in `v` and
    // its depth in `z`; false where it passes by.
    bool FindSphere(Vertex& v, float& z) const {
        const Traced& t = *traced_;
        const Vector3 ray = t.toOwn.MultiplyVector(v.world - list_.cameraPosition).normalized();
        // The point of the ray's line nearest the centre. From eye (0.3, 0, -2) along (0, 0, 1) it
        // is (0.3, 0, 0); 0.25 - 0.09 = 0.16 is half the chord squared, and stepping back 0.4
        // gives the near hit (0.3, 0, -0.4).
        const Vector3 aside = t.eye - ray * Vector3::Dot(t.eye, ray);
        const float inside = 0.25f - aside.sqrMagnitude();
        if (inside < 0) return false;
        const Vector3 own = aside - ray * std::sqrt(inside);
        // A mesh's normals turn with the object as its points do.
        v.normal = instance_.model.MultiplyVector(own);
        // At this point the normal is also the offset from the centre in world units, not of unit
        // length; Shade normalises it.
        v.world = t.centre + v.normal;
        float p[4] = {v.world.x, v.world.y, v.world.z, 1}, clip[4];
        list_.viewProjection.MultiplyHomogeneous(p, clip);
        z = (clip[2] / clip[3] + 1) * 0.5f;
        const Vector3 rel = v.world - t.centre;
        v.decalUv = {Vector3::Dot(rel, t.right) / t.width + 0.5f, Vector3::Dot(rel, t.up) / t.height + 0.5f};
        // A decal's texture lies across the front; any other's by longitude and latitude, as the
        // sphere's mesh lays it out (the plain white one looks the same anywhere).
        if (batch_.shader.decal) {
            v.uv = v.decalUv;
        } else if (batch_.textures[instance_.texture] != Texture2D::white()) {
            // A turn runs from -0.5 to 0.5 here and negative values move up by 1: own (0, 0, -0.5)
            // gives -0.25, so 0.75. The clamp below keeps rounding at the poles from making acos
            // return NaN.
            const float longitude = std::atan2(own.z, own.x) / (2 * Mathf::PI);
            v.uv = {longitude < 0 ? longitude + 1 : longitude,
                    1 - std::acos(std::clamp(2 * own.y, -1.0f, 1.0f)) / Mathf::PI};
        }
        v.color = instance_.color;
        v.decalColor = instance_.decalColor;
        return true;
    }

    void Shade(int x, int row, const Vertex& v, float& depth, float z) {
        if (batch_.shader.decal && (v.uv.x < 0 || v.uv.x > 1 || v.uv.y < 0 || v.uv.y > 1)) return;
        const TextureRect& r = instance_.uvRect;
        // Clamping before the rectangle is applied holds the lookup to this instance's place on
        // the page: with r.u = 0.5 and width 0.25, uv.x = 2 reads at 0.75.
        Color tex = Sample(image_, {r.u + Mathf::Clamp01(v.uv.x) * r.width, r.v + Mathf::Clamp01(v.uv.y) * r.height});
        Color albedo{tex.r * v.color.r, tex.g * v.color.g, tex.b * v.color.b, tex.a * v.color.a};
        Color rgb = albedo;
        if (batch_.shader.lit) {
            const LightData& l = list_.light;
            Vector3 n = v.normal.normalized();
            float nd = std::max(0.0f, Vector3::Dot(n, l.toLight));
            rgb.r = albedo.r * (l.ambient.r + l.color.r * nd);
            rgb.g = albedo.g * (l.ambient.g + l.color.g * nd);
            rgb.b = albedo.b * (l.ambient.b + l.color.b * nd);
            const float gloss = instance_.glossiness;
            if (gloss > 0) {
                Vector3 toEye = (list_.cameraPosition - v.world).normalized();
                float nh = std::max(0.0f, Vector3::Dot(n, (l.toLight + toEye).normalized()));
                float rim = 1 - std::max(0.0f, Vector3::Dot(n, toEye));
                // Higher gloss makes the highlight both tighter and stronger: 0.5 gives an
                // exponent of 35, 1 gives 128. The edge term grows as the surface turns away from
                // the eye.
                float spec = std::pow(nh, 4 + 124 * gloss * gloss) * gloss, edge = rim * rim * rim * gloss;
                rgb.r += l.color.r * spec + l.ambient.r * edge;
                rgb.g += l.color.g * spec + l.ambient.g * edge;
                rgb.b += l.color.b * spec + l.ambient.b * edge;
            }
        }
        rgb.r += instance_.emission.r;
        rgb.g += instance_.emission.g;
        rgb.b += instance_.emission.b;
        // Clamping first stops an overbright surface from showing through: 1.8 becomes 1, and a
        // black decal at alpha 0.5 leaves 0.5 rather than 0.9.
        if (decal_) {
            // The surface as it would stand in the picture, then the decal over it.
            Color surface{Mathf::Clamp01(rgb.r), Mathf::Clamp01(rgb.g), Mathf::Clamp01(rgb.b), 1};
            const Vector2 d = v.decalUv;
            if (d.x >= 0 && d.x <= 1 && d.y >= 0 && d.y <= 1) {
                const TextureRect& p = instance_.decalRect;
                const Color tex = Sample(*decal_, {p.u + d.x * p.width, p.v + d.y * p.height});
                const Color& k = v.decalColor;
                const float a = tex.a * k.a;
                surface = {surface.r + (tex.r * k.r - surface.r) * a, surface.g + (tex.g * k.g - surface.g) * a,
                           surface.b + (tex.b * k.b - surface.b) * a, 1};
            }
            // With a decal page the pixel is written as opaque, depth included, and the blend mode
            // below is not consulted.
            depth = z;
            t_.color->Set(x, row, Color32::From(surface));
            return;
        }
        Color dst = t_.color->at(x, row).ToColor();
        Color out;
        float a = albedo.a;
        // Alpha and additive pixels leave the depth alone, so they do not hide what is drawn
        // behind them later.
        switch (batch_.shader.blend) {
            case BlendMode::Opaque:
                out = {rgb.r, rgb.g, rgb.b, 1};
                depth = z;
                break;
            case BlendMode::Alpha:
                out = {rgb.r * a + dst.r * (1 - a), rgb.g * a + dst.g * (1 - a), rgb.b * a + dst.b * (1 - a),
                       a + dst.a * (1 - a)};
                break;
            case BlendMode::Additive: out = {dst.r + rgb.r * a, dst.g + rgb.g * a, dst.b + rgb.b * a, dst.a}; break;
        }
        t_.color->Set(x, row, Color32::From(out));
    }

    RasterTarget& t_;
    const DrawList& list_;
    const DrawBatch& batch_;
    const InstanceData& instance_;
    const Image& image_;
    const Image* decal_;
    const Traced* traced_ = nullptr;
};

// The stand-in's corners over the outline of the sphere around the instance, as seen from the
// camera, with the sphere to find on it.
void RasterTraced(RasterTarget& target, const DrawList& list, const DrawBatch& batch, const InstanceData& instance) {
    const Matrix4x4& m = instance.model;
    const Vector3 centre{m.at(0, 3), m.at(1, 3), m.at(2, 3)};
    // Half the longest axis, so the sphere encloses a stretched instance: scales 1, 3 and 2 give
    // 1.5.
    const float radius =
        0.5f * std::max({m.MultiplyVector(Vector3::right()).magnitude(), m.MultiplyVector(Vector3::up()).magnitude(),
                         m.MultiplyVector(Vector3::forward()).magnitude()});
    const Vector3 toCentre = centre - list.cameraPosition;
    const float distance = toCentre.magnitude();
    // From inside this sphere there is no outline to cover, and the square root below would get
    // zero or less; nothing is drawn.
    if (distance <= radius) return;
    const Vector3 sight = toCentre / distance;
    const Vector3 right = Vector3::Cross(list.cameraUp, sight).normalized(), up = Vector3::Cross(sight, right);
    // The cone of rays that touch the sphere meets the plane through its centre in this radius.
    const float reach = radius * distance / std::sqrt(distance * distance - radius * radius);
    const Matrix4x4 toOwn = m.inverse();
    TriangleRaster::Traced traced{toOwn,
                                  toOwn.MultiplyPoint3x4(list.cameraPosition),
                                  centre,
                                  right,
                                  up,
                                  m.MultiplyVector(Vector3::right()).magnitude(),
                                  m.MultiplyVector(Vector3::up()).magnitude()};
    const auto& corners = batch.mesh->vertices();
    std::vector<Vertex> verts(corners.size());
    for (size_t i = 0; i < corners.size(); ++i) {
        // Radius 3 at distance 5 gives a reach of 15 / 4 = 3.75, so a corner at (1, 1) lands 3.75
        // along both axes. Normal, uv and colours stay unset, as FindSphere supplies them per
        // pixel.
        verts[i].world = centre + (right * corners[i].x + up * corners[i].y) * reach;
        float p[4] = {verts[i].world.x, verts[i].world.y, verts[i].world.z, 1};
        list.viewProjection.MultiplyHomogeneous(p, verts[i].clip);
    }
    TriangleRaster raster(target, list, batch, instance);
    raster.Trace(traced);
    const auto& tri = batch.mesh->triangles();
    for (size_t i = 0; i + 2 < tri.size(); i += 3) raster.Draw(verts[tri[i]], verts[tri[i + 1]], verts[tri[i + 2]]);
}

}  // namespace

void RasterClear(RasterTarget& target, CameraClearFlags flags, Color color) {
    size_t count = static_cast<size_t>(target.color->width()) * target.color->height();
    // Done even for Nothing, since filling needs one entry per pixel; a newly sized buffer starts
    // out far everywhere.
    if (target.depth->size() != count) target.depth->assign(count, 1.0f);
    if (flags == CameraClearFlags::Nothing) return;
    std::fill(target.depth->begin(), target.depth->end(), 1.0f);
    if (flags == CameraClearFlags::Depth) return;
    *target.color = Image(target.color->width(), target.color->height(), Color32::From(color));
}

void RasterBatch(RasterTarget& target, const DrawList& list, const DrawBatch& batch) {
    const Mesh& mesh = *batch.mesh;
    if (mesh.tracesSphere) {
        for (const InstanceData& instance : batch.instances) RasterTraced(target, list, batch, instance);
        return;
    }
    const auto& pos = mesh.vertices();
    const auto& nrm = mesh.normals();
    const auto& uv = mesh.uv();
    const auto& col = mesh.colors();
    // Shared by all instances of the batch; each one overwrites the entries before its triangles
    // are drawn.
    std::vector<Vertex> verts(pos.size());
    for (const InstanceData& instance : batch.instances) {
        Matrix4x4 mvp = list.viewProjection * instance.model;
        const Vector3 centre{instance.model.at(0, 3), instance.model.at(1, 3), instance.model.at(2, 3)};
        const float width = instance.model.MultiplyVector(Vector3::right()).magnitude();
        const float height = instance.model.MultiplyVector(Vector3::up()).magnitude();
        // Parallel rays share one direction, while in perspective the line to the object's centre
        // sets the axes for the decal.
        const Vector3 sight = list.orthographic ? list.cameraForward : (centre - list.cameraPosition).normalized();
        const Vector3 right = Vector3::Cross(list.cameraUp, sight).normalized(), up = Vector3::Cross(sight, right);
        const std::vector<Vector3>* offsets =
            instance.deformation >= 0 ? &batch.deformations[instance.deformation]->offsets() : nullptr;
        for (size_t i = 0; i < pos.size(); ++i) {
            Vertex& v = verts[i];
            // Offsets are matched to vertices by index, so a deformation needs at least as many as
            // the mesh has vertices.
            const Vector3 local = offsets ? pos[i] + (*offsets)[i] : pos[i];
            float p[4] = {local.x, local.y, local.z, 1};
            mvp.MultiplyHomogeneous(p, v.clip);
            v.world = instance.model.MultiplyPoint3x4(local);
            // Normals, uv and colours are used only when there is one per vertex; otherwise up,
            // zero and white stand in.
            v.normal = instance.model.MultiplyVector(nrm.size() == pos.size() ? nrm[i] : Vector3::up());
            v.uv = uv.size() == pos.size() ? uv[i] : Vector2{};
            if (batch.shader.decal || batch.decal) {
                Vector3 rel = v.world - centre;
                // The centre maps to 0.5 and a point half a width to the right to 1. With a decal
                // page this goes to decalUv, leaving the mesh's own uv for the surface texture.
                Vector2 across{Vector3::Dot(rel, right) / width + 0.5f, Vector3::Dot(rel, up) / height + 0.5f};
                (batch.decal ? v.decalUv : v.uv) = across;
            }
            Color c = col.size() == pos.size() ? col[i] : Color::white();
            v.color = {c.r * instance.color.r, c.g * instance.color.g, c.b * instance.color.b, c.a * instance.color.a};
            const Color& k = instance.decalColor;
            if (batch.decal) v.decalColor = {c.r * k.r, c.g * k.g, c.b * k.b, c.a * k.a};
        }
        // Made anew per instance because the constructor picks the texture page by the instance's
        // index.
        TriangleRaster raster(target, list, batch, instance);
        const auto& tri = mesh.triangles();
        for (size_t i = 0; i + 2 < tri.size(); i += 3) raster.Draw(verts[tri[i]], verts[tri[i + 1]], verts[tri[i + 2]]);
    }
}

}  // namespace engine
