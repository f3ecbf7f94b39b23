/*
 * Builds 4 by 4 transforms for row vectors and applies them to points. The affine and orthographic
 * builders start from matrixIdentity and overwrite only the cells they need, while the perspective
 * one starts from zero because its last corner cell has to stay 0. No state is kept between calls.
 */
#include "platform/matrix.h"

#include <cmath>

namespace plat {

Matrix matrixIdentity() {
    Matrix r{};
    for (int i = 0; i < 4; ++i)
        r.m[i][i] = 1.0f;
    return r;
}

Matrix matrixScaling(float x, float y, float z) {
    Matrix r = matrixIdentity();
    r.m[0][0] = x;
    r.m[1][1] = y;
    r.m[2][2] = z;
    return r;
}

Matrix matrixTranslation(float x, float y, float z) {
    Matrix r = matrixIdentity();
    r.m[3][0] = x;
    r.m[3][1] = y;
    r.m[3][2] = z;
    return r;
}

Matrix matrixRotationZ(float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    Matrix r = matrixIdentity();
    r.m[0][0] = c;
    r.m[0][1] = s;
    r.m[1][0] = -s;
    r.m[1][1] = c;
    return r;
}

Matrix matrixMultiply(const Matrix& a, const Matrix& b) {
    Matrix r{};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            float s = 0.0f;
            for (int k = 0; k < 4; ++k)
                s += a.m[i][k] * b.m[k][j];
            r.m[i][j] = s;
        }
    return r;
}

Matrix matrixOrthoOffCenterLH(float left, float right, float bottom, float top, float zNear, float zFar) {
    Matrix r = matrixIdentity();
    // Each pair of bounds must differ, since its difference is a divisor. With left 0 and right
    // 640, x = 640 gives 640 * 2 / 640 - 1 = 1 and x = 0 gives -1.
    r.m[0][0] = 2.0f / (right - left);
    r.m[1][1] = 2.0f / (top - bottom);
    r.m[2][2] = 1.0f / (zFar - zNear);
    r.m[3][0] = (left + right) / (left - right);
    r.m[3][1] = (top + bottom) / (bottom - top);
    r.m[3][2] = zNear / (zNear - zFar);
    return r;
}

Matrix matrixPerspectiveFovLH(float fovY, float aspect, float zNear, float zFar) {
    const float yScale = 1.0f / std::tan(fovY * 0.5f);
    const float xScale = yScale / aspect;
    Matrix r{};
    r.m[0][0] = xScale;
    r.m[1][1] = yScale;
    r.m[2][2] = zFar / (zFar - zNear);
    // Puts z into w; matrixTransform leaves the division by out[3] to its caller, after which
    // zNear gives depth 0 and zFar 1.
    r.m[2][3] = 1.0f;
    r.m[3][2] = -zNear * zFar / (zFar - zNear);
    return r;
}

void matrixTransform(const Matrix& m, float x, float y, float z, float out[4]) {
    const float in[4] = {x, y, z, 1.0f};
    for (int j = 0; j < 4; ++j) {
        float s = 0.0f;
        for (int k = 0; k < 4; ++k)
            s += in[k] * m.m[k][j];
        out[j] = s;
    }
}

} // namespace plat
