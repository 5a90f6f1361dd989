/*
 * Pins down the life of a component tree: who frees whom, in which order, and what is announced on
 * the way. Small recording classes append a line to a journal when they are loaded, announced or
 * destroyed, and the cases compare the whole journal, so a missing, doubled or misplaced step
 * fails. The later cases cover names within one owner and the loading scope that surrounds a
 * build. The journal is held by reference and written from destructors, so a case must declare it
 * before the components that use it.
 */
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>
#include "ui/Component.h"
#include "ui/Exceptions.h"

namespace {
using TJournal = std::vector<std::wstring>;

// Writes its destruction and its Loaded call into a shared journal.
class TRecorded : public TComponent {
public:
    // The journal is kept as a reference and must outlive the component.
    TRecorded(TComponent* owner, std::wstring tag, TJournal& journal)
        : TComponent(owner), tag_(std::move(tag)), journal_(journal)
    {
    }
    ~TRecorded() override { journal_.push_back(L"~" + tag_); }
    void Loaded() override
    {
        // Written before the inherited call, so the journal shows the order in which Loaded
        // reached the components.
        journal_.push_back(L"Loaded " + tag_);
        TComponent::Loaded();
    }

private:
    std::wstring tag_;
    TJournal& journal_;
};

// A component that builds an inner component in its constructor, as the controls do.
class TWithInner : public TRecorded {
public:
    // The inner component is owned by this one, not by the owner passed in. It therefore does not
    // count among that owner's components and is freed along with this object.
    TWithInner(TComponent* owner, const std::wstring& tag, TJournal& journal) : TRecorded(owner, tag, journal)
    {
        Inner = new TRecorded(this, tag + L".inner", journal);
    }
    // Owned through the component tree; nobody deletes it through this pointer.
    TRecorded* Inner;
};

// Four components are built but the root counts three, since a.inner belongs to a. Freeing runs c,
// b, a, and a.inner goes last because a's destructor body writes its line before the base class
// frees what a owns.
TEST(Component, OwnerFreesOwnedComponentsLastCreatedFirst)
{
    TJournal journal;
    auto root = std::make_unique<TComponent>(nullptr);
    new TWithInner(root.get(), L"a", journal);
    new TRecorded(root.get(), L"b", journal);
    new TRecorded(root.get(), L"c", journal);
    ASSERT_EQ(root->ComponentCount(), 3);

    root.reset();
    // Each component's own destructor body runs before it frees what it owns.
    EXPECT_EQ(journal, (TJournal{L"~c", L"~b", L"~a", L"~a.inner"}));
}

// Writes BeforeDestruction into the journal too.
class TAnnounced : public TRecorded {
public:
    using TRecorded::TRecorded;
    // The base is initialised first and gets a copy of the tag; moving it there would leave
    // nothing dependable for this class's own field.
    TAnnounced(TComponent* owner, std::wstring tag, TJournal& journal)
        : TRecorded(owner, tag, journal), tag_(std::move(tag)), journal_(journal)
    {
    }
    void BeforeDestruction() override
    {
        // The line precedes the inherited call, so it marks the moment the announcement arrives.
        journal_.push_back(L"before " + tag_);
        TRecorded::BeforeDestruction();
    }

private:
    std::wstring tag_;
    TJournal& journal_;
};

// Two full passes are expected, both from last created to first: c, b, a are announced while all
// three still exist, and then c, b, a are destroyed. A component may thus still reach its siblings
// when it hears of the end.
TEST(Component, OwnerAnnouncesTheEndToEveryComponentBeforeDeletingAny)
{
    TJournal journal;
    auto* root = new TComponent(nullptr);
    new TAnnounced(root, L"a", journal);
    new TAnnounced(root, L"b", journal);
    new TAnnounced(root, L"c", journal);

    TComponent::Free(root);
    EXPECT_EQ(journal, (TJournal{L"before c", L"before b", L"before a", L"~c", L"~b", L"~a"}));
}

// The name is asked for through a base reference, so it has to come from the object's dynamic
// type. The class sits in an unnamed namespace, which must not show in the result.
TEST(Component, ClassNameIsTheMostDerivedClassWithoutNamespaces)
{
    TJournal journal;
    TAnnounced announced(nullptr, L"x", journal);
    const TObject& asObject = announced;
    EXPECT_EQ(asObject.ClassName(), L"TAnnounced");
    EXPECT_EQ(TComponent(nullptr).ClassName(), L"TComponent");
}

// Free also takes a null pointer, which adds nothing to the journal.
TEST(Component, FreeAnnouncesOnceAndDeletes)
{
    TJournal journal;
    auto* single = new TAnnounced(nullptr, L"x", journal);
    TComponent::Free(single);
    TComponent::Free(nullptr);
    EXPECT_EQ(journal, (TJournal{L"before x", L"~x"}));
}

// Deleting b directly must take it off the root's list. Otherwise the root would keep a dangling
// pointer and delete b again; the journal shows b once, then c and a in the usual reverse order.
TEST(Component, ComponentFreedByHandLeavesItsOwner)
{
    TJournal journal;
    auto root = std::make_unique<TComponent>(nullptr);
    new TRecorded(root.get(), L"a", journal);
    auto* b = new TRecorded(root.get(), L"b", journal);
    new TRecorded(root.get(), L"c", journal);

    delete b;
    EXPECT_EQ(root->ComponentCount(), 2);

    root.reset();  // no second destruction of b
    EXPECT_EQ(journal, (TJournal{L"~b", L"~c", L"~a"}));
}

// A refused name must leave the component as it was, and the error names the text that was asked
// for, in the caller's spelling, not the existing component's.
TEST(Component, NameIsUniqueAmongTheOwnersComponentsIgnoringCase)
{
    TComponent owner(nullptr);
    auto* first = new TComponent(&owner);
    auto* second = new TComponent(&owner);
    first->SetName(L"btnRunNow");

    for (const std::wstring taken : {L"btnRunNow", L"BTNRUNNOW"}) {
        try {
            second->SetName(taken);
            ADD_FAILURE() << "duplicate name accepted";
        } catch (const EAssertionFailed& e) {
            EXPECT_EQ(e.Text(), L"A component named " + taken + L" already exists");
        }
        EXPECT_EQ(second->Name(), L"");
    }
    EXPECT_EQ(owner.FindComponent(L"BtnRunNow"), first);

    // Empty names are no names; a component may change the case of its own name.
    auto* third = new TComponent(&owner);
    EXPECT_NO_THROW(third->SetName(L""));
    EXPECT_NO_THROW(first->SetName(L"BtnRunNow"));
    EXPECT_EQ(first->Name(), L"BtnRunNow");

    // Another owner's components do not count, and a freed component frees its name.
    TComponent otherOwner(nullptr);
    EXPECT_NO_THROW((new TComponent(&otherOwner))->SetName(L"btnRunNow"));
    delete first;
    EXPECT_NO_THROW(second->SetName(L"btnRunNow"));
}

// Components created inside the scope count as loading, even one built by another's constructor.
// Loaded waits for End, then runs in creation order: a.inner comes before b because a's
// constructor made it before b existed.
TEST(Component, LoadingScopeMarksItsComponentsAndRunsLoadedInCreationOrder)
{
    TJournal journal;
    TRecorded root(nullptr, L"root", journal);
    TRecorded* b = nullptr;
    TWithInner* a = nullptr;
    {
        TLoadingScope loading(&root);
        a = new TWithInner(&root, L"a", journal);
        b = new TRecorded(&root, L"b", journal);
        EXPECT_TRUE(root.IsLoading());
        EXPECT_TRUE(a->IsLoading());
        EXPECT_TRUE(a->Inner->IsLoading());
        EXPECT_TRUE(b->IsLoading());
        EXPECT_TRUE(journal.empty());
        loading.End();
    }
    EXPECT_EQ(journal, (TJournal{L"Loaded root", L"Loaded a", L"Loaded a.inner", L"Loaded b"}));
    for (const TComponent* c : {static_cast<TComponent*>(&root), static_cast<TComponent*>(a),
                                static_cast<TComponent*>(a->Inner), static_cast<TComponent*>(b)}) {
        EXPECT_FALSE(c->IsLoading());
    }

    // Built after the scope: not part of the build.
    TComponent late(&root);
    EXPECT_FALSE(late.IsLoading());
}

// The exception leaves the block before End is reached, so Loaded must not run, yet unwinding has
// to take the loading mark off the root. The component already built stays with the root and is
// freed with it, after the journal has been checked.
TEST(Component, FailedBuildSkipsLoadedAndLetsItsExceptionThrough)
{
    TJournal journal;
    TRecorded root(nullptr, L"root", journal);
    EXPECT_THROW(
        {
            TLoadingScope loading(&root);
            new TRecorded(&root, L"a", journal);
            throw Exception(L"build failed");
        },
        Exception);
    EXPECT_TRUE(journal.empty());
    EXPECT_FALSE(root.IsLoading());
}
}  // namespace
