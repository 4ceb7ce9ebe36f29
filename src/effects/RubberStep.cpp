#include "effects/RubberStep.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <unordered_map>
#include <utility>
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

using namespace engine;

// Springs several at a time, in the vectors of floats GCC and Clang both offer: four in SSE2
// registers, which every x86-64 has, or eight in AVX registers where the CPU has AVX2 (see
// StepAllEight). The four-wide step takes a block of eight in two halves. Each lane computes
// exactly what a single float does, in the same order, so the width never changes a result.
// Where the CPU also has fused multiply-adds, the eight-wide step rounds each product and sum it
// fuses once instead of twice (StepAllEightFused): the same sums, a rest position's with the
// object's position taken into the first product, which part from the others' by roundings only.
//
// The eight-wide helpers take their vectors by reference and are always inlined, even in a debug
// build, and cast with the builtin rather than std::bit_cast (a function of its own there): eight
// floats passed or returned between AVX code and other code would change the calling convention. Inlined into the AVX2
// step, that never shows; GCC still warns of it at the end of the file, so the warning is off from here to there.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace rubber {

const RestBlocks& RestOf(const Mesh& mesh) {
    static auto* cache = new std::unordered_map<uint64_t, RestBlocks>;
    RestBlocks& rest = (*cache)[mesh.id()];
    if (!rest.Holds(mesh)) {
        rest.version = mesh.version();
        rest.vertexCount = mesh.vertexCount();
        rest.blocks.assign((rest.vertexCount + 7) / 8, RestBlocks::Block{});
        const std::vector<Vector3>& vertices = mesh.vertices();
        for (size_t k = 0; k < vertices.size(); ++k) {
            RestBlocks::Block& block = rest.blocks[k / 8];
            block.x[k % 8] = vertices[k].x, block.y[k % 8] = vertices[k].y, block.z[k % 8] = vertices[k].z;
        }
    }
    return rest;
}

namespace {

using Lanes = float __attribute__((vector_size(16)));
using LaneMask = int32_t __attribute__((vector_size(16)));
using WideLanes = float __attribute__((vector_size(32)));
using WideMask = int32_t __attribute__((vector_size(32)));

template <class F>
constexpr size_t LanesIn = sizeof(F) / sizeof(float);
template <class F>
using MaskOf = std::conditional_t<std::is_same_v<F, Lanes>, LaneMask, WideMask>;

template <class V, class T, size_t... Lane>
[[gnu::always_inline]] inline V SplatLanes(T x, std::index_sequence<Lane...>) {
    return V{(static_cast<void>(Lane), x)...};
}
#if defined(__x86_64__) || defined(__i386__)
// Eight lanes of `x` in one broadcast: built lane by lane, GCC inserts them one at a time in places.
[[gnu::target("avx2")]] inline void Broadcast(float x, WideLanes& all) {
    all = __builtin_bit_cast(WideLanes, _mm256_set1_ps(x));
}
#endif
template <class F>
[[gnu::always_inline]] inline F Splat(float x) {
    if constexpr (std::is_same_v<F, float>) {
        return x;
#if defined(__x86_64__) || defined(__i386__)
    } else if constexpr (std::is_same_v<F, WideLanes>) {
        WideLanes all;
        Broadcast(x, all);
        return all;
#endif
    } else {
        return SplatLanes<F>(x, std::make_index_sequence<LanesIn<F>>());
    }
}
template <class F>
[[gnu::always_inline]] inline F Load(const float* at) {
    F value;
    std::memcpy(&value, at, sizeof value);
    return value;
}
template <class F>
[[gnu::always_inline]] inline void Store(float* at, const F& value) {
    std::memcpy(at, &value, sizeof value);
}
// The lanes whose bit is set in `bits`, the first lane the lowest bit.
template <class M, size_t... Lane>
[[gnu::always_inline]] inline M LanesOf(unsigned bits, std::index_sequence<Lane...>) {
    const M bit{int32_t(1) << Lane...};
    return ((M{} + int32_t(bits)) & bit) == bit;
}
template <class M>
[[gnu::always_inline]] inline M LanesOf(unsigned bits) {
    return LanesOf<M>(bits, std::make_index_sequence<sizeof(M) / sizeof(int32_t)>());
}
// The other way: a bit per lane that is set.
[[gnu::always_inline]] inline unsigned BitsOf(LaneMask lanes) {
#if defined(__SSE2__)
    // The lanes' sign bits straight into a register: the step branches on this for every block,
    // and a detour through memory stalls it.
    return unsigned(_mm_movemask_ps(__builtin_bit_cast(__m128, lanes)));
#else
    unsigned bits = 0;
    for (size_t k = 0; k < 4; ++k) bits |= unsigned(lanes[k] < 0) << k;
    return bits;
#endif
}
#if defined(__x86_64__) || defined(__i386__)
[[gnu::target("avx2")]] inline unsigned BitsOf(const WideMask& lanes) {
    return unsigned(_mm256_movemask_ps(__builtin_bit_cast(__m256, lanes)));
}
#endif
template <class M, class F>
[[gnu::always_inline]] inline F Choose(const M& pick, const F& a, const F& b) {
    return __builtin_bit_cast(F, (pick & __builtin_bit_cast(M, a)) | (~pick & __builtin_bit_cast(M, b)));
}
// `x` held within 0 and 1: the larger of 0 and the smaller of 1 and `x`, as the instructions pick
// (the second operand where they are equal, so -0 stays -0; a NaN stays).
[[gnu::always_inline]] inline Lanes Within01(Lanes x) {
#if defined(__SSE2__)
    return __builtin_bit_cast(Lanes,
                              _mm_max_ps(_mm_setzero_ps(), _mm_min_ps(_mm_set1_ps(1), __builtin_bit_cast(__m128, x))));
#else
    return Choose(x < Lanes{}, Lanes{}, Choose(x > Splat<Lanes>(1), Splat<Lanes>(1), x));
#endif
}
#if defined(__x86_64__) || defined(__i386__)
// Built for AVX2, such a helper hands its vector back through a reference, as it takes them: see
// above.
[[gnu::target("avx2")]] inline void Within01(const WideLanes& x, WideLanes& held) {
    held = __builtin_bit_cast(
        WideLanes, _mm256_max_ps(_mm256_setzero_ps(), _mm256_min_ps(_mm256_set1_ps(1), __builtin_bit_cast(__m256, x))));
}
[[gnu::always_inline]] inline WideLanes Within01(const WideLanes& x) {
    WideLanes held;
    Within01(x, held);
    return held;
}
#endif
[[gnu::always_inline]] inline Lanes Sqrt(Lanes x) {
#if defined(__SSE2__)
    return __builtin_bit_cast(Lanes, _mm_sqrt_ps(__builtin_bit_cast(__m128, x)));
#else
    return Lanes{std::sqrt(x[0]), std::sqrt(x[1]), std::sqrt(x[2]), std::sqrt(x[3])};
#endif
}
#if defined(__x86_64__) || defined(__i386__)
// Eight roots at once, each as correctly rounded as the four-wide ones.
[[gnu::target("avx2")]] inline void Sqrt(const WideLanes& x, WideLanes& root) {
    root = __builtin_bit_cast(WideLanes, _mm256_sqrt_ps(__builtin_bit_cast(__m256, x)));
}
[[gnu::always_inline]] inline WideLanes Sqrt(const WideLanes& x) {
    WideLanes root;
    Sqrt(x, root);
    return root;
}
#else
[[gnu::always_inline]] inline Lanes LowHalf(const WideLanes& x) {
    return __builtin_shufflevector(x, x, 0, 1, 2, 3);
}
[[gnu::always_inline]] inline Lanes HighHalf(const WideLanes& x) {
    return __builtin_shufflevector(x, x, 4, 5, 6, 7);
}
[[gnu::always_inline]] inline WideLanes Sqrt(const WideLanes& x) {
    return __builtin_shufflevector(Sqrt(LowHalf(x)), Sqrt(HighHalf(x)), 0, 1, 2, 3, 4, 5, 6, 7);
}
#endif
#if defined(__x86_64__) || defined(__i386__)
// One rounding each. Not always inlined, as BitsOf above: only once inlined into the step built
// for them can they be.
[[gnu::target("avx2,fma")]] inline void FusedMulAdd(const WideLanes& a, const WideLanes& b, const WideLanes& c,
                                                    WideLanes& sum) {
    sum = __builtin_bit_cast(WideLanes, _mm256_fmadd_ps(__builtin_bit_cast(__m256, a), __builtin_bit_cast(__m256, b),
                                                        __builtin_bit_cast(__m256, c)));
}
[[gnu::target("avx2,fma")]] inline void FusedNegMulAdd(const WideLanes& a, const WideLanes& b, const WideLanes& c,
                                                       WideLanes& sum) {
    sum = __builtin_bit_cast(WideLanes, _mm256_fnmadd_ps(__builtin_bit_cast(__m256, a), __builtin_bit_cast(__m256, b),
                                                         __builtin_bit_cast(__m256, c)));
}
#endif
// a * b + c and c - a * b, fused or not.
template <bool Fused, class F>
[[gnu::always_inline]] inline F MulAdd(const F& a, const F& b, const F& c) {
    if constexpr (!Fused) {
        return a * b + c;
    } else {
        F sum;
        FusedMulAdd(a, b, c, sum);
        return sum;
    }
}
template <bool Fused, class F>
[[gnu::always_inline]] inline F NegMulAdd(const F& a, const F& b, const F& c) {
    if constexpr (!Fused) {
        return c - a * b;
    } else {
        F sum;
        FusedNegMulAdd(a, b, c, sum);
        return sum;
    }
}
// A sum of three products: (x0 * y0 + x1 * y1) + x2 * y2.
template <bool Fused, class F>
[[gnu::always_inline]] inline F Dot(const F& x0, const F& y0, const F& x1, const F& y1, const F& x2, const F& y2) {
    return MulAdd<Fused>(x2, y2, MulAdd<Fused>(x1, y1, x0 * y0));
}
// Four neighbouring vertices' offsets, given a coordinate per vector, into the x y z x y z ... of
// the vertex array: three stores instead of twelve.
[[gnu::always_inline]] inline void StoreInterleaved(Vector3* at, Lanes x, Lanes y, Lanes z) {
    static_assert(sizeof(Vector3) == 3 * sizeof(float));
    const Lanes xy01 = __builtin_shufflevector(x, y, 0, 4, 1, 5);  // x0 y0 x1 y1
    const Lanes xy23 = __builtin_shufflevector(x, y, 2, 6, 3, 7);  // x2 y2 x3 y3
    const Lanes yz12 = __builtin_shufflevector(y, z, 1, 5, 2, 6);  // y1 z1 y2 z2
    const Lanes xyz3 = __builtin_shufflevector(xy23, z, 2, 3, 7, 7);
    float* out = &at->x;
    Store(out, __builtin_shufflevector(xy01, z, 0, 1, 4, 2));
    Store(out + 4, __builtin_shufflevector(yz12, xy23, 0, 1, 4, 5));
    Store(out + 8, __builtin_shufflevector(yz12, xyz3, 3, 4, 5, 6));
}
// Lanes 0, 3 and 6 from `a`, 1, 4 and 7 from `b`, 2 and 5 from `c`.
[[gnu::always_inline]] inline WideLanes EveryThird(const WideLanes& a, const WideLanes& b, const WideLanes& c) {
    const WideLanes ab = __builtin_shufflevector(a, b, 0, 9, 2, 3, 12, 5, 6, 15);
    return __builtin_shufflevector(ab, c, 0, 1, 10, 3, 4, 13, 6, 7);
}
// The same for eight: each coordinate turned so that its lanes sit where the three stores want
// them, then the stores take each lane from one of the three.
[[gnu::always_inline]] inline void StoreInterleaved(Vector3* at, const WideLanes& x, const WideLanes& y,
                                                    const WideLanes& z) {
    const WideLanes tx = __builtin_shufflevector(x, x, 0, 3, 6, 1, 4, 7, 2, 5);
    const WideLanes ty = __builtin_shufflevector(y, y, 5, 0, 3, 6, 1, 4, 7, 2);
    const WideLanes tz = __builtin_shufflevector(z, z, 2, 5, 0, 3, 6, 1, 4, 7);
    float* out = &at->x;
    Store(out, EveryThird(tx, ty, tz));
    Store(out + 8, EveryThird(tz, tx, ty));
    Store(out + 16, EveryThird(ty, tz, tx));
}
// `row` times the vector (x, y, z).
template <bool Fused, class F>
[[gnu::always_inline]] inline F Times(const F (&row)[3], const F& x, const F& y, const F& z) {
    return Dot<Fused>(row[0], x, row[1], y, row[2], z);
}

// `at` plus `row` times (x, y, z): where Pose::ToWorld puts a vertex. Fused, the position joins the
// first product instead of coming last, one instruction fewer.
template <bool Fused, class F>
[[gnu::always_inline]] inline F Place(const F& at, const F (&row)[3], const F& x, const F& y, const F& z) {
    if constexpr (Fused) return MulAdd<true>(row[0], x, MulAdd<true>(row[1], y, MulAdd<true>(row[2], z, at)));
    else return at + Times<false>(row, x, y, z);
}

// A spring never lags further than MaxLag behind its rest position `r`: pulled up to it along the
// same line.
inline void HoldLag(float rx, float ry, float rz, float& px, float& py, float& pz) {
    constexpr float maxLag = RubberEffect::MaxLag;
    const float dx = rx - px, dy = ry - py, dz = rz - pz;
    const float lag = dx * dx + dy * dy + dz * dz;
    if (lag <= maxLag * maxLag) return;
    const float shorten = maxLag / std::sqrt(lag);
    px = rx - dx * shorten;
    py = ry - dy * shorten;
    pz = rz - dz * shorten;
}

// One step of springs held within their lag, coordinate by coordinate and without branches. Says
// which came to rest; those the caller puts on `r` or drops.
//
// For a lag d = r - p, the force is f = stiffness * d, the acceleration a = f * dtPerMass, the new
// velocity (v + a) * damping and f + a + v tells whether the spring stopped. Both products by d
// are taken with their factors multiplied out once: `pull` = stiffness * dtPerMass and `push` =
// stiffness + pull.
template <class F, bool Fused = false>
[[gnu::always_inline]] inline auto StepSpring(const F& rx, const F& ry, const F& rz, F& px, F& py, F& pz, F& vx, F& vy,
                                              F& vz, const F& pull, const F& push, const F& damping) {
    constexpr float stop = RubberEffect::STOP_LIMIT;
    const F dx = rx - px, dy = ry - py, dz = rz - pz;
    vx = MulAdd<Fused>(dx, pull, vx) * damping;
    vy = MulAdd<Fused>(dy, pull, vy) * damping;
    vz = MulAdd<Fused>(dz, pull, vz) * damping;
    const F sx = MulAdd<Fused>(dx, push, vx), sy = MulAdd<Fused>(dy, push, vy), sz = MulAdd<Fused>(dz, push, vz);
    px = px + vx, py = py + vy, pz = pz + vz;
    return Dot<Fused>(sx, sx, sy, sy, sz, sz) < Splat<F>(stop * stop);
}

// The step's figures in every lane of F, made once per call: made per block, they cost the step a
// shuffle chain each.
template <class F>
struct Figures {
    F toWorld[3][3], toLocal[3][3], at[3];
    F pull, push, damping, slope, base, swingPerSpeed;
    F maxLag, maxLagSquared, showSquared, zero, one;

    [[gnu::always_inline]] Figures(const Pose& pose, const StepSettings& s)
        : pull(Splat<F>(s.stiffness * s.dtPerMass)),
          push(Splat<F>(s.stiffness + s.stiffness * s.dtPerMass)),
          damping(Splat<F>(s.damping)),
          slope(Splat<F>(s.slope)),
          base(Splat<F>(s.base)),
          swingPerSpeed(Splat<F>(s.swingPerSpeed)),
          maxLag(Splat<F>(RubberEffect::MaxLag)),
          maxLagSquared(Splat<F>(RubberEffect::MaxLag * RubberEffect::MaxLag)),
          showSquared(Splat<F>(RubberEffect::ShowLimit * RubberEffect::ShowLimit)),
          zero(Splat<F>(0)),
          one(Splat<F>(1)) {
        // Unrolled, or GCC builds these figures in a second place and copies them over.
#pragma GCC unroll 3
        for (int r = 0; r < 3; ++r) {
            at[r] = Splat<F>(pose.position[r]);
#pragma GCC unroll 3
            for (int c = 0; c < 3; ++c) {
                toWorld[r][c] = Splat<F>(pose.toWorld[r][c]);
                toLocal[r][c] = Splat<F>(pose.toLocal[r][c]);
            }
        }
    }
};

// Steps the lanes `h` .. `h` + lanes of F of block `s` (vertices 8 * `b` + ..., rest rows `w`),
// those of `live` moving, into block `t` (`s` itself or one before it) and their offsets into
// `out`, of which the first `vertices` exist unless the block is `Whole`. Says which still move.
template <class F, bool Fused, bool Whole>
[[gnu::always_inline]] inline unsigned StepLanes(const Figures<F>& c, const RubberEffect::SpringBlock& s,
                                                 RubberEffect::SpringBlock& t, const RestBlocks::Block& w,
                                                 const MaskOf<F>& live, size_t h, Vector3* out, size_t vertices) {
    using Mask = MaskOf<F>;
    const F wx = Load<F>(w.x + h), wy = Load<F>(w.y + h), wz = Load<F>(w.z + h);
    const F rx = Place<Fused>(c.at[0], c.toWorld[0], wx, wy, wz), ry = Place<Fused>(c.at[1], c.toWorld[1], wx, wy, wz),
            rz = Place<Fused>(c.at[2], c.toWorld[2], wx, wy, wz);
    F px = Load<F>(s.px + h), py = Load<F>(s.py + h), pz = Load<F>(s.pz + h);
    const F dx = rx - px, dy = ry - py, dz = rz - pz;
    const F lag = Dot<Fused>(dx, dx, dy, dy, dz, dz);
    const Mask far = Mask(lag > c.maxLagSquared) & live;
    if (BitsOf(far) != 0) {
        // The first steps after a wake-up, and all along while the object falls: as HoldLag does,
        // for the lanes that lag too far.
        const F shorten = c.maxLag / Sqrt(Choose(far, lag, c.one));
        px = Choose(far, NegMulAdd<Fused>(dx, shorten, rx), px);
        py = Choose(far, NegMulAdd<Fused>(dy, shorten, ry), py);
        pz = Choose(far, NegMulAdd<Fused>(dz, shorten, rz), pz);
    }
    F vx = Load<F>(s.vx + h), vy = Load<F>(s.vy + h), vz = Load<F>(s.vz + h);
    const Mask resting = StepSpring<F, Fused>(rx, ry, rz, px, py, pz, vx, vy, vz, c.pull, c.push, c.damping);
    const F weight = MulAdd<Fused>(c.slope, ry, c.base);
    const F shown = Within01(weight);
    // The spring's lag behind its rest position. A spring whose swing (lag and speed together, as
    // far as it can still carry) shows less than ShowLimit comes to rest as one that stopped.
    const F ex = px - rx, ey = py - ry, ez = pz - rz;
    const F swing =
        MulAdd<Fused>(Dot<Fused>(vx, vx, vy, vy, vz, vz), c.swingPerSpeed, Dot<Fused>(ex, ex, ey, ey, ez, ez));
    const Mask moves = live & ~(resting | Mask(swing * shown * shown < c.showSquared));
    // A vertex whose spring rests is back on the rest shape. What a lane that does not move holds
    // may be anything, so its offset is chosen, not weighted.
    const F ox = Choose(moves, Times<Fused>(c.toLocal[0], ex, ey, ez) * shown, c.zero),
            oy = Choose(moves, Times<Fused>(c.toLocal[1], ex, ey, ez) * shown, c.zero),
            oz = Choose(moves, Times<Fused>(c.toLocal[2], ex, ey, ez) * shown, c.zero);
    if (Whole || h + LanesIn<F> <= vertices) {
        StoreInterleaved(out + h, ox, oy, oz);
    } else {
        // The mesh's last block, past its last vertex.
        float x[LanesIn<F>], y[LanesIn<F>], z[LanesIn<F>];
        Store(x, ox), Store(y, oy), Store(z, oz);
        for (size_t j = 0; h + j < vertices; ++j) out[h + j] = {x[j], y[j], z[j]};
    }
    Store(t.px + h, px), Store(t.py + h, py), Store(t.pz + h, pz);
    Store(t.vx + h, vx), Store(t.vy + h, vy), Store(t.vz + h, vz);
    return BitsOf(moves);
}

// What the step walks over, as plain pointers taken once: the stores would otherwise make the
// compiler read the arrays' addresses again for every block.
struct StepRows {
    RubberEffect::SpringBlock* blocks;
    uint16_t* index;
    uint8_t* moving;
    const RestBlocks::Block* rest;
    Vector3* out;
    size_t vertices;
    // Where the next block with a moving spring goes: never past the one being stepped, so nothing
    // unread is overwritten.
    size_t kept = 0;
    size_t springs = 0;
};

// Steps block `k` of `rows` and keeps it if a spring still moves; a `Whole` block has all eight
// vertices.
template <class F, bool Fused, bool Whole>
[[gnu::always_inline]] inline void StepBlock(const Figures<F>& c, StepRows& rows, size_t k) {
    const size_t b = rows.index[k];
    const unsigned was = rows.moving[k];
    unsigned still = 0;
    for (size_t h = 0; h < 8; h += LanesIn<F>)
        still |= StepLanes<F, Fused, Whole>(c, rows.blocks[k], rows.blocks[rows.kept], rows.rest[b],
                                            LanesOf<MaskOf<F>>(was >> h), h, rows.out + 8 * b, rows.vertices - 8 * b)
                 << h;
    if (still == 0) return;
    rows.index[rows.kept] = uint16_t(b);
    rows.moving[rows.kept] = uint8_t(still);
    rows.springs += size_t(std::popcount(still));
    ++rows.kept;
}

// Steps every block of `d` towards the rest shape under `pose` (see StepMovingSprings), `F` wide,
// with fused multiply-adds or not.
template <class F, bool Fused = false>
[[gnu::always_inline]] inline size_t StepAllWith(const Pose& pose, const RestBlocks& rest,
                                                 RubberEffect::CacheDestoryObject& d, std::vector<Vector3>& offsets,
                                                 const StepSettings& settings) {
    const Figures<F> c(pose, settings);
    StepRows rows{d.blocks.data(),    d.blockIndex.data(), d.moving.data(),
                  rest.blocks.data(), offsets.data(),      rest.vertexCount};
    const size_t n = d.blocks.size();
    // Only the mesh's last block can lack vertices, and it comes last if it moves.
    const size_t whole = n > 0 && 8 * (rows.index[n - 1] + 1u) > rows.vertices ? n - 1 : n;
    for (size_t k = 0; k < whole; ++k) StepBlock<F, Fused, true>(c, rows, k);
    if (whole < n) StepBlock<F, Fused, false>(c, rows, whole);
    if (rows.kept < n) d.resizeBlocks(rows.kept);
    d.springs = rows.springs;
    return rows.springs;
}

size_t StepAllFour(const Pose& pose, const RestBlocks& rest, RubberEffect::CacheDestoryObject& d,
                   std::vector<Vector3>& offsets, const StepSettings& settings) {
    return StepAllWith<Lanes>(pose, rest, d, offsets, settings);
}

using StepAllFunction = decltype(&StepAllFour);

#if defined(__x86_64__) || defined(__i386__)
// The same step compiled for AVX2, a whole block at a time. Only "avx2": with "fma" the compiler could
// fuse a multiply and an add of its own accord, and the lanes would no longer compute what the
// four-wide and single steps do.
[[gnu::target("avx2")]] size_t StepAllEight(const Pose& pose, const RestBlocks& rest,
                                            RubberEffect::CacheDestoryObject& d, std::vector<Vector3>& offsets,
                                            const StepSettings& settings) {
    return StepAllWith<WideLanes>(pose, rest, d, offsets, settings);
}

// And with the multiply-adds it names fused: about a sixth fewer instructions than StepAllEight.
[[gnu::target("avx2,fma")]] size_t StepAllEightFused(const Pose& pose, const RestBlocks& rest,
                                                     RubberEffect::CacheDestoryObject& d, std::vector<Vector3>& offsets,
                                                     const StepSettings& settings) {
    return StepAllWith<WideLanes, true>(pose, rest, d, offsets, settings);
}

// The widest of the steps up to `wanted` that the CPU has.
RubberEffect::StepWidth WidestUpTo(RubberEffect::StepWidth wanted) {
    using Width = RubberEffect::StepWidth;
    if (wanted == Width::EightFused && __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma"))
        return Width::EightFused;
    if (wanted != Width::Four && __builtin_cpu_supports("avx2")) return Width::Eight;
    return Width::Four;
}

StepAllFunction StepOf(RubberEffect::StepWidth width) {
    switch (width) {
        case RubberEffect::StepWidth::EightFused: return StepAllEightFused;
        case RubberEffect::StepWidth::Eight: return StepAllEight;
        case RubberEffect::StepWidth::Four: break;
    }
    return StepAllFour;
}
#else
RubberEffect::StepWidth WidestUpTo(RubberEffect::StepWidth) {
    return RubberEffect::StepWidth::Four;
}

StepAllFunction StepOf(RubberEffect::StepWidth) {
    return StepAllFour;
}
#endif

// The step in use: the widest the CPU has, chosen once.
StepAllFunction& ChosenStep() {
    static StepAllFunction chosen = StepOf(WidestUpTo(RubberEffect::StepWidth::EightFused));
    return chosen;
}

// How many of a block's eight lanes `lanes` picks. Without the CPU's own count, which x86-64 does
// not promise, std::popcount is a library call.
size_t LanesSet(uint8_t lanes) {
    unsigned n = lanes - ((lanes >> 1) & 0x55u);
    n = (n & 0x33u) + ((n >> 2) & 0x33u);
    return (n + (n >> 4)) & 0x0fu;
}

// Where a pose puts vertices, F wide.
template <class F>
struct Placing {
    F toWorld[3][3], at[3];

    [[gnu::always_inline]] explicit Placing(const Pose& pose) {
#pragma GCC unroll 3
        for (int r = 0; r < 3; ++r) {
            at[r] = Splat<F>(pose.position[r]);
#pragma GCC unroll 3
            for (int c = 0; c < 3; ++c) toWorld[r][c] = Splat<F>(pose.toWorld[r][c]);
        }
    }
    // Coordinate `r` of the vertices `h` .. `h` + lanes of F of `w`, as Pose::ToWorld computes it.
    [[gnu::always_inline]] F World(int r, const RestBlocks::Block& w, size_t h) const {
        const F(&m)[3] = toWorld[r];
        return at[r] + (m[0] * Load<F>(w.x + h) + m[1] * Load<F>(w.y + h) + m[2] * Load<F>(w.z + h));
    }
};

// Puts the springs of `t` that `lanes` picks at rest where `place` puts their vertices of `w`; the
// others keep what they hold. All eight for a new block, whose rows hold nothing yet.
template <class F>
[[gnu::always_inline]] inline void PlaceAtRest(RubberEffect::SpringBlock& t, const RestBlocks::Block& w, unsigned lanes,
                                               const Placing<F>& place) {
    float* const positions[] = {t.px, t.py, t.pz};
    float* const speeds[] = {t.vx, t.vy, t.vz};
    for (size_t h = 0; h < 8; h += LanesIn<F>) {
        const MaskOf<F> pick = LanesOf<MaskOf<F>>(lanes >> h);
        for (int r = 0; r < 3; ++r) {
            const F at = place.World(r, w, h);
            Store(positions[r] + h, lanes == 0xff ? at : Choose(pick, at, Load<F>(positions[r] + h)));
            Store(speeds[r] + h, lanes == 0xff ? F{} : Choose(pick, F{}, Load<F>(speeds[r] + h)));
        }
    }
}

template <class F>
[[gnu::always_inline]] inline void VerticesWithinWith(const RestBlocks& rest, const Pose& pose, Vector3 point,
                                                      float reach, std::vector<uint8_t>& lanes) {
    const Placing<F> place(pose);
    const F at[3] = {Splat<F>(point.x), Splat<F>(point.y), Splat<F>(point.z)};
    const F reachSquared = Splat<F>(reach * reach);
    lanes.resize(rest.blocks.size());
    for (size_t b = 0; b < rest.blocks.size(); ++b) {
        unsigned within = 0;
        for (size_t h = 0; h < 8; h += LanesIn<F>) {
            const F dx = place.World(0, rest.blocks[b], h) - at[0], dy = place.World(1, rest.blocks[b], h) - at[1],
                    dz = place.World(2, rest.blocks[b], h) - at[2];
            within |= BitsOf(MaskOf<F>(dx * dx + dy * dy + dz * dz <= reachSquared)) << h;
        }
        lanes[b] = uint8_t(within);
    }
}

template <class F>
[[gnu::always_inline]] inline void AddMovingSpringsWith(RubberEffect::CacheDestoryObject& d,
                                                        const std::vector<uint8_t>& waking, const Pose& pose,
                                                        const RestBlocks& rest) {
    const Placing<F> place(pose);
    size_t added = 0;
    for (size_t b = 0, j = 0; b < waking.size(); ++b) {
        if (j < d.blocks.size() && d.blockIndex[j] == b) ++j;
        else if (waking[b]) ++added;
    }
    size_t j = d.blocks.size(), out = j + added;
    d.resizeBlocks(out);
    for (size_t b = waking.size(); b-- > 0;) {
        const bool present = j > 0 && d.blockIndex[j - 1] == b;
        if (!present && !waking[b]) continue;
        --out;
        if (!present) {
            d.blockIndex[out] = uint16_t(b);
            d.moving[out] = 0;
            PlaceAtRest(d.blocks[out], rest.blocks[b], 0xff, place);
        } else if (--j != out) {
            d.blocks[out] = d.blocks[j];
            d.blockIndex[out] = d.blockIndex[j];
            d.moving[out] = d.moving[j];
        }
        if (!waking[b]) continue;
        if (present) PlaceAtRest(d.blocks[out], rest.blocks[b], waking[b], place);
        d.moving[out] |= waking[b];
        d.springs += LanesSet(waking[b]);
    }
}

// What a wake-up does, four or eight wide. Both compute exactly what Pose::ToWorld does: the
// eight-wide one is built for AVX2 alone, without fused multiply-adds, in any step width.
struct Waking {
    decltype(&VerticesWithinWith<Lanes>) within;
    decltype(&AddMovingSpringsWith<Lanes>) add;
};

void VerticesWithinFour(const RestBlocks& rest, const Pose& pose, Vector3 point, float reach,
                        std::vector<uint8_t>& lanes) {
    VerticesWithinWith<Lanes>(rest, pose, point, reach, lanes);
}
void AddMovingSpringsFour(RubberEffect::CacheDestoryObject& d, const std::vector<uint8_t>& waking, const Pose& pose,
                          const RestBlocks& rest) {
    AddMovingSpringsWith<Lanes>(d, waking, pose, rest);
}

#if defined(__x86_64__) || defined(__i386__)
[[gnu::target("avx2")]] void VerticesWithinEight(const RestBlocks& rest, const Pose& pose, Vector3 point, float reach,
                                                 std::vector<uint8_t>& lanes) {
    VerticesWithinWith<WideLanes>(rest, pose, point, reach, lanes);
}
[[gnu::target("avx2")]] void AddMovingSpringsEight(RubberEffect::CacheDestoryObject& d,
                                                   const std::vector<uint8_t>& waking, const Pose& pose,
                                                   const RestBlocks& rest) {
    AddMovingSpringsWith<WideLanes>(d, waking, pose, rest);
}

Waking WakingOf(RubberEffect::StepWidth width) {
    if (width == RubberEffect::StepWidth::Four) return {VerticesWithinFour, AddMovingSpringsFour};
    return {VerticesWithinEight, AddMovingSpringsEight};
}
#else
Waking WakingOf(RubberEffect::StepWidth) {
    return {VerticesWithinFour, AddMovingSpringsFour};
}
#endif

// The wake-up in use, as wide as the step.
Waking& ChosenWaking() {
    static Waking chosen = WakingOf(WidestUpTo(RubberEffect::StepWidth::EightFused));
    return chosen;
}

}  // namespace

void VerticesWithin(const RestBlocks& rest, const Pose& pose, Vector3 point, float reach, std::vector<uint8_t>& lanes) {
    ChosenWaking().within(rest, pose, point, reach, lanes);
}

void AddMovingSprings(RubberEffect::CacheDestoryObject& d, const std::vector<uint8_t>& waking, const Pose& pose,
                      const RestBlocks& rest) {
    ChosenWaking().add(d, waking, pose, rest);
}

size_t StepMovingSprings(const Pose& pose, const RestBlocks& rest, RubberEffect::CacheDestoryObject& d,
                         std::vector<Vector3>& offsets, const StepSettings& settings) {
    return ChosenStep()(pose, rest, d, offsets, settings);
}

}  // namespace rubber

using namespace rubber;

RubberEffect::StepWidth RubberEffect::UseStep(StepWidth wanted) {
    const StepWidth width = WidestUpTo(wanted);
    ChosenStep() = StepOf(width);
    ChosenWaking() = WakingOf(width);
    return width;
}

void RubberEffect::VertexRubber::update(Vector3 restWorld, float dt, float mass, float stiffness, float damping) {
    if (sleeping) return;
    HoldLag(restWorld.x, restWorld.y, restWorld.z, pos.x, pos.y, pos.z);
    const float pull = stiffness * (dt / mass);
    sleeping = StepSpring<float>(restWorld.x, restWorld.y, restWorld.z, pos.x, pos.y, pos.z, vel.x, vel.y, vel.z, pull,
                                 stiffness + pull, damping);
    if (sleeping) pos = restWorld;
}
