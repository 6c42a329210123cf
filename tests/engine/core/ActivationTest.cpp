#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "tests/support/EngineFixture.h"

namespace bs {
namespace {

// Writes "<tag>+" on enable and "<tag>-" on disable into a shared journal, then runs its hook.
class Switch : public Component {
public:
    Switch(std::vector<std::string>& journal, std::string tag) : _journal(journal), _tag(std::move(tag)) {}
    std::function<void()> onEnable, onDisable;
    void OnEnable() override {
        _journal.push_back(_tag + "+");
        if (onEnable) onEnable();
    }
    void OnDisable() override {
        _journal.push_back(_tag + "-");
        if (onDisable) onDisable();
    }

private:
    std::vector<std::string>& _journal;
    std::string _tag;
};

// Two inactive nodes: a with three components, b with two, all writing into one journal.
struct TwoNodes {
    std::vector<std::string> journal;
    Node *a = nullptr, *b = nullptr;
    Switch *a1 = nullptr, *a2 = nullptr, *a3 = nullptr, *b1 = nullptr, *b2 = nullptr;

    void Build() {
        a = Node::Create("a");
        b = Node::Create("b");
        a1 = a->AddComponent<Switch>(journal, "a1");
        a2 = a->AddComponent<Switch>(journal, "a2");
        a3 = a->AddComponent<Switch>(journal, "a3");
        b1 = b->AddComponent<Switch>(journal, "b1");
        b2 = b->AddComponent<Switch>(journal, "b2");
        Reset();
    }
    void Reset() {
        for (Switch* s : {a1, a2, a3, b1, b2}) {
            s->onEnable = nullptr;
            s->onDisable = nullptr;
            s->SetEnabled(true);
        }
        a->SetActive(false);
        b->SetActive(false);
        journal.clear();
    }
};

// Activation callbacks that switch other nodes on and off run inside the activation of their own
// node: every component of both nodes must hear its callback exactly once, in order.
class ActivationTest : public test::EngineFixture {
protected:
    ActivationTest() { t.Build(); }
    // The switches write into t's journal as the engine tears them down: end it while t lives.
    ~ActivationTest() override { engine.reset(); }
    TwoNodes t;
};

TEST_F(ActivationTest, ACallbackSwitchingAnotherNodeDoesNotDisturbTheOuterPass) {
    struct Case {
        const char* name;
        std::function<void(TwoNodes&)> arrange;
        std::function<void(TwoNodes&)> act;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"enabling a node from an enable",
         [](TwoNodes& t) { t.a1->onEnable = [&t] { t.b->SetActive(true); }; },
         [](TwoNodes& t) { t.a->SetActive(true); },
         {"a1+", "b1+", "b2+", "a2+", "a3+"}},
        {"disabling a node from a disable",
         [](TwoNodes& t) {
             t.a->SetActive(true);
             t.b->SetActive(true);
             t.a2->onDisable = [&t] { t.b->SetActive(false); };
         },
         [](TwoNodes& t) { t.a->SetActive(false); },
         {"a1-", "a2-", "b1-", "b2-", "a3-"}},
        {"the inner pass disabling a component the outer pass has still to reach",
         [](TwoNodes& t) {
             t.a1->onEnable = [&t] { t.b->SetActive(true); };
             t.b1->onEnable = [&t] { t.a3->SetEnabled(false); };
         },
         [](TwoNodes& t) { t.a->SetActive(true); },
         {"a1+", "b1+", "b2+", "a2+"}},
        {"switching its own node off again from an enable",
         [](TwoNodes& t) { t.a1->onEnable = [&t] { t.a->SetActive(false); }; },
         [](TwoNodes& t) { t.a->SetActive(true); },
         {"a1+", "a1-"}},
    };
    for (const Case& c : cases) {
        t.Reset();
        c.arrange(t);
        t.journal.clear();
        c.act(t);
        EXPECT_EQ(t.journal, c.expected) << c.name;
    }
}

TEST_F(ActivationTest, AComponentAddedDuringActivationIsEnabledOnceByItsOwnAttach) {
    Switch* late = nullptr;
    t.a1->onEnable = [&] {
        if (!late) late = t.a->AddComponent<Switch>(t.journal, "late");
    };
    t.a->SetActive(true);
    EXPECT_EQ(t.journal, (std::vector<std::string>{"a1+", "late+", "a2+", "a3+"}));
}

}  // namespace
}  // namespace bs
