#pragma once
// 4 by 4 matrices in the convention the graphics layer speaks: row vectors
// (a point is transformed as p * M), row-major storage, left-handed spaces and
// clip depth from 0 (near) to 1 (far).
namespace plat {

struct Matrix {
    float m[4][4];
};

Matrix matrixIdentity();
Matrix matrixScaling(float x, float y, float z);
Matrix matrixTranslation(float x, float y, float z);
// Rotation about the z axis by angle radians: with y growing downward the
// turn is clockwise on the screen.
Matrix matrixRotationZ(float angle);
// a then b: p * (a * b) == (p * a) * b.
Matrix matrixMultiply(const Matrix& a, const Matrix& b);
// Orthographic projection of the box [left, right] x [bottom, top] x
// [zNear, zFar] onto clip x, y in -1..1 and depth in 0..1.
Matrix matrixOrthoOffCenterLH(float left, float right, float bottom, float top, float zNear, float zFar);
// Perspective projection with a vertical field of view in radians.
Matrix matrixPerspectiveFovLH(float fovY, float aspect, float zNear, float zFar);

// The point (x, y, z, 1) times m.
void matrixTransform(const Matrix& m, float x, float y, float z, float out[4]);

} // namespace plat
