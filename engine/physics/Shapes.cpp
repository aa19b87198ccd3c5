/*
 * Builds the Bullet shape for each kind of collider from its size fields or mesh arrays. Sizes are
 * forced to a small positive value and margins shrink for thin shapes, so a zero size still gives
 * a shape with some extent. A disc is stored as an ordinary mesh and takes the same path as one.
 */
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsInternal.h"

#include <BulletCollision/CollisionShapes/btTriangleMesh.h>

#include <cmath>

namespace engine {

namespace {

// Bullet's default 0.04 rounds small shapes visibly and closes narrow gaps.
constexpr float kMargin = 0.005f;

float atLeast(float v) {
    return std::max(std::fabs(v), 1e-4f);
}

// The triangle data must outlive the BVH that points into it.
struct MeshHolder {
    std::unique_ptr<btTriangleMesh> mesh;
};

// MeshHolder comes first among the bases so that the mesh exists when the Bullet base builds its
// tree from it, and is freed only after that base is gone.
class OwnedMeshShape final : private MeshHolder, public btBvhTriangleMeshShape {
public:
    explicit OwnedMeshShape(std::unique_ptr<btTriangleMesh> m)
        : MeshHolder{std::move(m)}, btBvhTriangleMeshShape(mesh.get(), true) {}
};

} // namespace

std::unique_ptr<btCollisionShape> BoxCollider::makeShape() const {
    auto s = std::make_unique<btBoxShape>(
        btVector3(atLeast(size.x), atLeast(size.y), atLeast(size.z)) * 0.5f);
    // A side of 0.004 gets a margin of 0.002, so the margin does not outgrow the half extent.
    s->setMargin(std::min(kMargin, 0.5f * atLeast(std::min({size.x, size.y, size.z}))));
    return s;
}

std::unique_ptr<btCollisionShape> SphereCollider::makeShape() const {
    return std::make_unique<btSphereShape>(atLeast(radius));
}

std::unique_ptr<btCollisionShape> CylinderCollider::makeShape() const {
    float r = atLeast(radius), h = atLeast(height);
    auto s = std::make_unique<btCylinderShapeZ>(btVector3(r, r, h * 0.5f));
    s->setMargin(std::min(kMargin, 0.5f * std::min(r, h)));
    return s;
}

// Vertex 0 is the centre and the rim follows from 1. The modulo closes the fan: with 4 segments
// the last triangle is 0, 1, 4.
void MeshCollider::makeDisc(float radius, int segments) {
    segments = std::max(segments, 3);
    vertices.assign(1, Vec3{});
    indices.clear();
    for (int i = 0; i < segments; ++i) {
        float a = 2 * kPi * float(i) / float(segments);
        vertices.push_back({radius * std::cos(a), radius * std::sin(a), 0});
    }
    // Clockwise seen from +Z, so the face normal points at the camera (-Z).
    for (int i = 0; i < segments; ++i)
        indices.insert(indices.end(), {0, 1 + (i + 1) % segments, 1 + i});
    shapeChanged();
}

std::unique_ptr<btCollisionShape> MeshCollider::makeShape() const {
    auto mesh = std::make_unique<btTriangleMesh>();
    int n = int(vertices.size());
    // One or two leftover indices at the end are ignored.
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        int a = indices[i], b = indices[i + 1], c = indices[i + 2];
        if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n)
            continue; // a bad index would read past the vertices
        mesh->addTriangle(toBt(vertices[size_t(a)]), toBt(vertices[size_t(b)]),
                          toBt(vertices[size_t(c)]));
    }
    // Bullet's triangle tree needs at least one triangle to build from.
    if (mesh->getNumTriangles() == 0)
        return std::make_unique<btCompoundShape>(); // hit by nothing
    return std::make_unique<OwnedMeshShape>(std::move(mesh));
}

} // namespace engine
