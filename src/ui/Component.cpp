#include "ui/Component.h"
#include <cxxabi.h>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <typeinfo>
#include "ui/Exceptions.h"

std::wstring TObject::ClassName() const
{
    const char* mangled = typeid(*this).name();
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                          &std::free);
    std::string name = status == 0 && demangled ? demangled.get() : mangled;
    // Without namespaces: the class name as a user knows it.
    if (const size_t colons = name.rfind("::"); colons != std::string::npos) name.erase(0, colons + 2);
    return std::wstring(name.begin(), name.end());
}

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

void TComponent::BeforeDestruction()
{
    SetState(csDestroying);
}

void TComponent::Free(TComponent* component)
{
    if (!component) return;
    if (!component->IsDestroying()) component->BeforeDestruction();
    delete component;
}

void TComponent::DestroyComponents()
{
    // Every component sees the others whole in its BeforeDestruction (a form saving its state
    // reads controls it does not own).
    for (TComponent* c : std::vector<TComponent*>(components_.rbegin(), components_.rend())) {
        if (!c->IsDestroying() && std::find(components_.begin(), components_.end(), c) != components_.end())
            c->BeforeDestruction();
    }
    while (!components_.empty()) Free(components_.back());  // its destructor removes it from components_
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

void TLoadingScope::End()
{
    if (ended_) return;
    ended_ = true;
    LoadedAll(root_);
}

TLoadingScope::~TLoadingScope()
{
    if (!ended_) root_->ClearState(csLoading);
}
