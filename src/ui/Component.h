#pragma once
// The root of the component tree: a component has a Name, an Owner that frees it, and the
// components it owns, in creation order.
#include <functional>
#include <string>
#include <vector>

class TObject {
public:
    virtual ~TObject() = default;
    // The name of the object's most derived class ("TButton"), for messages.
    std::wstring ClassName() const;
};

class TComponent;
using TNotifyEvent = std::function<void(TObject* Sender)>;

// Marks of a component's life, as the settings store and the forms consult them.
enum TComponentStateFlag : unsigned {
    csLoading = 1u << 0,     // being built as part of its form; cleared by Loaded
    csDestroying = 1u << 1,  // it is being freed: BeforeDestruction has run
    // Set by a control that must act on no change until its window exists; its CreateWnd
    // clears it.
    csCreating = 1u << 2,
};

class TComponent : public TObject {
public:
    explicit TComponent(TComponent* AOwner);
    ~TComponent() override;
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    const std::wstring& Name() const { return name_; }
    // Unique among the owner's components; an empty name is allowed any number of times.
    void SetName(const std::wstring& name);

    TComponent* Owner() const { return owner_; }
    const std::vector<TComponent*>& Components() const { return components_; }
    int ComponentCount() const { return static_cast<int>(components_.size()); }
    TComponent* FindComponent(const std::wstring& name) const;

    unsigned ComponentState() const { return state_; }
    bool IsLoading() const { return (state_ & csLoading) != 0; }
    bool IsDestroying() const { return (state_ & csDestroying) != 0; }

    // Called once the owner's form has built every component; clears the loading mark.
    virtual void Loaded();

    // Runs while the component and everything it owns are still whole, right before it is
    // deleted: marks it as destroying. A form fires OnDestroy here.
    virtual void BeforeDestruction();
    // Frees a component the way its owner does: BeforeDestruction, then delete. A plain
    // delete skips BeforeDestruction.
    static void Free(TComponent* component);

    // Frees every owned component: BeforeDestruction on each, last created first, before any
    // is deleted; then deletes them, last created first.
    void DestroyComponents();

protected:
    void SetState(unsigned flags) { state_ |= flags; }
    void ClearState(unsigned flags) { state_ &= ~flags; }

private:
    void RemoveComponent(TComponent* component);

    std::wstring name_;
    TComponent* owner_ = nullptr;
    std::vector<TComponent*> components_;
    unsigned state_ = 0;

    friend class TLoadingScope;
};

// Whether `component` is a T or of a class derived from T.
template <class T>
bool IsA(const TComponent* component)
{
    return dynamic_cast<const T*>(component) != nullptr;
}

// A form's build: every component created inside the scope by a loading owner carries the
// loading mark. The constructor calls End as its last step: Loaded runs on the root and all it
// owns, in creation order. A build that fails before End only loses the marks.
class TLoadingScope {
public:
    explicit TLoadingScope(TComponent* root);
    ~TLoadingScope();
    TLoadingScope(const TLoadingScope&) = delete;
    TLoadingScope& operator=(const TLoadingScope&) = delete;

    void End();

private:
    TComponent* root_;
    bool ended_ = false;
};
