#include "ui/Component.h"
#include <algorithm>
#include <exception>
#include "ui/Exceptions.h"

TComponent::TComponent(TComponent* AOwner) : owner_(AOwner)
{
    if (owner_) {
        owner_->components_.push_back(this);
        // Components created while their owner is being built are part of that build.
        if (owner_->IsLoading()) SetState(csLoading);
    }
}

TComponent::~TComponent()
{
    SetState(csDestroying);
    DestroyComponents();
    if (owner_) owner_->RemoveComponent(this);
}

void TComponent::SetName(const std::wstring& name)
{
    if (name == name_) return;
    if (!name.empty() && owner_) {
        // Names compare without case, so a component may still change the case of its own name.
        const TComponent* holder = owner_->FindComponent(name);
        Assert(holder == nullptr || holder == this, L"A component named " + name + L" already exists");
    }
    name_ = name;
}

TComponent* TComponent::FindComponent(const std::wstring& name) const
{
    if (name.empty()) return nullptr;
    for (TComponent* c : components_) {
        if (c->name_.size() == name.size() &&
            std::equal(name.begin(), name.end(), c->name_.begin(),
                       [](wchar_t a, wchar_t b) { return towlower(a) == towlower(b); }))
            return c;
    }
    return nullptr;
}

void TComponent::Loaded()
{
    ClearState(csLoading);
}

void TComponent::DestroyComponents()
{
    while (!components_.empty()) {
        TComponent* last = components_.back();
        delete last;  // its destructor removes it from components_
    }
}

void TComponent::RemoveComponent(TComponent* component)
{
    auto it = std::find(components_.begin(), components_.end(), component);
    if (it != components_.end()) components_.erase(it);
    component->owner_ = nullptr;
}

namespace {
void LoadedAll(TComponent* root)
{
    // Copy: a Loaded handler may create further components.
    const std::vector<TComponent*> owned = root->Components();
    root->Loaded();
    for (TComponent* c : owned) {
        if (c->IsLoading()) LoadedAll(c);
    }
}
}  // namespace

TLoadingScope::TLoadingScope(TComponent* root) : root_(root)
{
    root_->SetState(csLoading);
}

TLoadingScope::~TLoadingScope() noexcept(false)
{
    // When the build itself failed, the exception on its way out wins.
    if (std::uncaught_exceptions() > 0) {
        root_->ClearState(csLoading);
        return;
    }
    LoadedAll(root_);
}
