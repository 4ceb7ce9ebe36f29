#pragma once
// A fresh engine with a real physics world, and the few scene pieces the tests build on.
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "tests/engine/EngineFixture.h"

// Writes every contact and trigger callback it receives as "Enter:other", "TriggerStay:other", ...
class ContactLog : public engine::Component {
public:
    std::vector<std::string> lines;
    std::vector<engine::Collision> collisions;  // the enter and stay arguments, copied

    void OnCollisionEnter(const engine::Collision& c) override { Note("Enter", c); }
    void OnCollisionStay(const engine::Collision& c) override { Note("Stay", c); }
    void OnCollisionExit(const engine::Collision& c) override { lines.push_back("Exit:" + c.gameObject->name); }
    void OnTriggerEnter(engine::Collider* c) override { lines.push_back("TriggerEnter:" + c->gameObject()->name); }
    void OnTriggerStay(engine::Collider* c) override { lines.push_back("TriggerStay:" + c->gameObject()->name); }
    void OnTriggerExit(engine::Collider* c) override { lines.push_back("TriggerExit:" + c->gameObject()->name); }

    int Count(const std::string& line) const {
        int n = 0;
        for (auto& l : lines) n += l == line;
        return n;
    }

private:
    void Note(const char* what, const engine::Collision& c) {
        lines.push_back(std::string(what) + ":" + c.gameObject->name);
        collisions.push_back(c);
    }
};

class PhysicsTest : public EngineTest {
protected:
    // One fixed step per frame.
    static void Step(int steps = 1) { engine::Engine::RunFrames(steps, 0.02f); }

    // A static box whose top face is at height `top`.
    static engine::GameObject* Floor(float top = 0, const char* name = "floor") {
        auto* floor = engine::GameObject::Create(name);
        floor->transform()->SetPosition({0, top - 0.5f, 0});
        floor->AddComponent<engine::BoxCollider>()->SetSize({40, 1, 40});
        return floor;
    }

    static engine::GameObject* Ball(const char* name, engine::Vector3 at, float radius = 0.5f) {
        auto* ball = engine::GameObject::Create(name);
        ball->transform()->SetPosition(at);
        ball->AddComponent<engine::Rigidbody>();
        ball->AddComponent<engine::SphereCollider>()->SetRadius(radius);
        return ball;
    }
};
