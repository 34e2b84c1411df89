/*
 * Computes the matrix product and inverse behind the node transforms. operator* only wraps
 * multiply, which takes a four-lane vector path when both inputs are affine and plain scalar sums
 * otherwise. Results are built in locals before they are written or returned, so the functions
 * share no state and need no order of calls.
 */
#include "engine/core/Geometry.h"

#include <cmath>
#include <cstring>

namespace zvengine {

namespace {

// Four floats of a column, for the affine product: the same products and
// sums as one row at a time, in the same order, so the results are the same
// bits, four at once.
using Column = float __attribute__((vector_size(16)));

Column ColumnAt(const float* m)
{
    // memcpy, since a Mat4's floats promise only float alignment while a Column wants 16 bytes.
    Column c;
    std::memcpy(&c, m, sizeof c);
    return c;
}

} // namespace

// out may be the same object as a or b: both paths finish the product in r before the first write
// to out.
void multiply(const Mat4& a, const Mat4& b, Mat4& out)
{
    if (a.isAffine() && b.isAffine()) {
        // Node transforms are affine; the projective row is set, not summed.
        // A visit computes thousands of these a frame when the map moves.
        const Column a0 = ColumnAt(a.m), a1 = ColumnAt(a.m + 4), a2 = ColumnAt(a.m + 8), a3 = ColumnAt(a.m + 12);
        const Column zero = {}, one = {0, 0, 0, 1};
        // The projective row comes from these last lanes (in registers: a
        // store of one lane before the column's store stalls the column).
        Column r[4];
        for (int c = 0; c < 4; ++c) {
            const float* bc = &b.m[c * 4];
            // The last row of b is 0, 0, 0, 1, so a3 joins column 3 alone, unscaled. With a
            // scaling x by 2 and moving it by 10, and b moving x by 3, m[12] becomes 2 * 3 + 10 =
            // 16.
            const Column sum = a0 * bc[0] + a1 * bc[1] + a2 * bc[2] + (c == 3 ? a3 : zero);
            // Index 7 is lane 3 of the second operand: 0 for the first three columns, 1 for the
            // last. The product thus passes isAffine exactly and can take this path again as a
            // parent.
            r[c] = __builtin_shufflevector(sum, c == 3 ? one : zero, 0, 1, 2, 7);
        }
        std::memcpy(out.m, r, sizeof r);
        return;
    }
    float r[16];
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row)
            r[c * 4 + row] = a.m[row] * b.m[c * 4] + a.m[4 + row] * b.m[c * 4 + 1] + a.m[8 + row] * b.m[c * 4 + 2] +
                             a.m[12 + row] * b.m[c * 4 + 3];
    for (int i = 0; i < 16; ++i)
        out.m[i] = r[i];
}

Mat4 operator*(const Mat4& a, const Mat4& b)
{
    Mat4 r;
    multiply(a, b, r);
    return r;
}

Mat4 Mat4::inverted() const
{
    const float* a = m;
    float inv[16];
    // inv collects the adjugate (the transposed cofactors), not yet divided by the determinant.
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
             a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
             a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
             a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
              a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
             a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
             a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
             a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
              a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
             a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
             a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
              a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
              a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
             a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
             a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
              a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
              a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
    // Row 0 of the adjugate times column 0 of the matrix, reusing four cofactors. For a scale of 2
    // in x and y and a move of 10 in x, inv[0] is 2 and det is 4, so m[0] becomes 0.5 and m[12] is
    // -20 / 4 = -5.
    float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    Mat4 r;
    // isfinite turns away NaN as well as infinity; r is still the identity here.
    if (det == 0 || !std::isfinite(det))
        return r;
    float invDet = 1.0f / det;
    for (int i = 0; i < 16; ++i)
        r.m[i] = inv[i] * invDet;
    return r;
}

} // namespace zvengine
