/*
 * Builds live object trees from ObjectSpec data and takes live trees back into it. CreateTree
 * makes the objects and components and queues each component with its spec; BuildObjects then sets
 * the queued fields, with Resolver turning paths into ids. SpawnSpec adds the placement and calls
 * Engine::Birth last, so an object is complete before it is born. Clone is Snapshot followed by
 * the same SpawnSpec: Snapshot writes inner references as paths, and Resolver looks those up in
 * the new tree first.
 */
#include "platform/scene/Template.h"

#include <functional>
#include <map>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"

namespace hc {
namespace {

// Turns ObjectPath values into live ids, looking inside the new tree first.
struct Resolver {
  SceneObject* root;
  std::string error;

  // A path is tried inside the tree when its first segment equals the root's name: with root
  // "Lamp", "Lamp" is the root itself and "Lamp/Bulb" asks the root for "Bulb". An inner path that
  // finds nothing still goes on to the engine-wide search.
  SceneObject* Lookup(const std::string& path) const {
    size_t slash = path.find('/');
    std::string head = path.substr(0, slash);
    if (head == root->name) {
      if (slash == std::string::npos) return root;
      if (SceneObject* o = root->FindChild(std::string_view(path).substr(slash + 1))) return o;
    }
    return Engine::Current().FindByPath(path);
  }

  // Rewrites `v` in place, going down into lists and bindings; other kinds of value pass
  // unchanged. After a failure `v` may be half rewritten, so the caller hands in a copy.
  bool Resolve(Value& v) {
    if (auto* p = v.As<ObjectPath>()) {
      SceneObject* o = Lookup(p->path);
      if (!o) {
        error = "reference to '" + p->path + "' names no object";
        return false;
      }
      v = Value(ObjectId{o->GetHandle()});
      return true;
    }
    if (auto* list = std::get_if<ValueList>(&v.data)) {
      for (auto& e : *list)
        if (!Resolve(e)) return false;
      return true;
    }
    if (auto* b = std::get_if<Binding>(&v.data)) {
      if (b->target) {
        // Copying a Binding copies the pointer, not the Value behind it. Resolving that Value in
        // place would write this copy's ids into the spec, and the next spawn would point at the
        // wrong objects.
        auto t = std::make_shared<Value>(*b->target);
        if (!Resolve(*t)) return false;
        b->target = t;
      }
      if (b->argument) {
        auto a = std::make_shared<Value>(*b->argument);
        if (!Resolve(*a)) return false;
        b->argument = a;
      }
    }
    return true;
  }
};

// Goes depth first, parent before children. Each object enters `created` before anything can fail,
// so the caller can remove a half-built tree. `comps` keeps pointers into `desc`, which must
// therefore outlive the field pass.
SceneObject* CreateTree(Engine& engine, const ObjectSpec& desc, Scene* scene, SceneObject* parent,
                        std::vector<SceneObject*>& created,
                        std::vector<std::pair<Component*, const ComponentSpec*>>& comps, std::string& error) {
  SceneObject* o = engine.CreateUnborn(desc.name, scene, parent);
  created.push_back(o);
  o->tag = desc.tag;
  o->layer = desc.layer;
  o->SetActive(desc.active);
  o->SetLocalPosition(desc.position);
  o->SetLocalRotation(desc.rotation);
  o->SetLocalScale(desc.scale);
  for (auto& cs : desc.components) {
    Component* c = o->AddComponent(cs.type);
    if (!c) {
      error = o->Path() + ": unknown component type '" + cs.type + "'";
      return nullptr;
    }
    c->SetEnabled(cs.enabled);
    comps.emplace_back(c, &cs);
  }
  for (auto& child : desc.children)
    if (!CreateTree(engine, child, scene, o, created, comps, error)) return nullptr;
  return o;
}

}  // namespace

bool BuildObjects(Engine& engine, const std::vector<const ObjectSpec*>& specs, Scene* scene, SceneObject* parent,
                  std::vector<SceneObject*>& created, std::vector<SceneObject*>& roots, std::string& error) {
  // All objects first, then the fields, so references may point at any of them.
  std::vector<std::pair<Component*, const ComponentSpec*>> comps;
  // `created` may already hold objects of earlier calls, and undo must spare them: with 3 entries
  // on arrival it removes those from index 3 on and shrinks the list back to 3. `roots`, by
  // contrast, is emptied whole.
  size_t first = created.size();
  auto undo = [&] {
    for (size_t i = first; i < created.size(); ++i) engine.Remove(created[i]);
    created.resize(first);
    roots.clear();
  };
  for (const ObjectSpec* desc : specs) {
    SceneObject* root = CreateTree(engine, *desc, scene, parent, created, comps, error);
    if (!root) {
      undo();
      return false;
    }
    roots.push_back(root);
  }
  for (auto& [c, cs] : comps) {
    Resolver resolver{c->Owner().Root(), {}};
    // Inside a spawned copy, its own root comes first.
    for (SceneObject* r : roots)
      if (&c->Owner() == r || c->Owner().IsChildOf(*r)) resolver.root = r;
    for (auto& [field, value] : cs->fields) {
      // Works on a copy because the spec is const and may be spawned again, each time with other
      // ids.
      Value v = value;
      std::string why;
      if (!resolver.Resolve(v)) why = resolver.error;
      else why = SetField(*c, field, v);
      if (!why.empty()) {
        error = c->Owner().Path() + ": " + cs->type + "." + field + ": " + why;
        undo();
        return false;
      }
    }
  }
  return true;
}

namespace {
// A null position or rotation keeps the placement from the spec. A given one is set once the tree
// hangs under its parent and moves just the root; the children keep their local placement. Failure
// is logged and gives null.
SceneObject* SpawnSpec(const ObjectSpec& desc, const Vec3* position, const Quat* rotation, SceneObject* parent,
                       const std::string& source) {
  Engine& e = Engine::Current();
  std::vector<SceneObject*> created, roots;
  std::string error;
  if (!BuildObjects(e, {&desc}, nullptr, parent, created, roots, error)) {
    Log::Error("could not spawn " + (source.empty() ? desc.name : source) + ": " + error);
    return nullptr;
  }
  // One spec went in, so success leaves exactly one root.
  SceneObject* root = roots[0];
  if (position) root->SetPosition(*position);
  if (rotation) root->SetRotation(*rotation);
  e.Birth(created);
  return root;
}
}  // namespace

SceneObject* Spawn(const Template& t, SceneObject* parent) { return SpawnSpec(t.root, nullptr, nullptr, parent, t.source); }

SceneObject* Spawn(const Template& t, Vec3 position, Quat rotation, SceneObject* parent) {
  return SpawnSpec(t.root, &position, &rotation, parent, t.source);
}

// Indexes the subtree, then copies it object by object, relinking each field value as it is read.
// Objects and components that are being removed are left out.
ObjectSpec Snapshot(const SceneObject& object) {
  // Handles inside the subtree become paths from its root, so the copy's
  // references point into the copy.
  std::map<uint32_t, std::string> inside;  // object handle index -> path
  // Paths begin with the root's own name because Resolver::Lookup compares the first segment with
  // it: a child "Bulb" of "Lamp" is stored as "Lamp/Bulb".
  std::function<void(const SceneObject&, const std::string&)> index = [&](const SceneObject& o, const std::string& p) {
    inside[o.GetHandle().index] = p;
    for (auto* c : o.Children()) index(*c, p + "/" + c->name);
  };
  index(object, object.name);
  // Object and component references both come down to the handle of the owning object. Inside the
  // subtree that becomes a path; outside it an ObjectId stays as it is and a ComponentId becomes
  // its owner's ObjectId.
  std::function<void(Value&)> relink = [&](Value& v) {
    Handle h;
    if (auto* id = v.As<ObjectId>()) h = id->handle;
    else if (auto* cid = v.As<ComponentId>()) {
      if (auto* c = static_cast<Component*>(HandleTable::Resolve(cid->handle))) h = c->Owner().GetHandle();
    }
    if (h) {
      auto it = inside.find(h.index);
      // The map is keyed by the handle's index alone, so a match counts only if the full handle
      // still resolves.
      if (it != inside.end() && HandleTable::Resolve(h)) {
        v = Value(ObjectPath{it->second});
        return;
      }
      if (auto* cid = v.As<ComponentId>()) {
        // Outside the copy: keep pointing at the same owner object.
        auto* c = static_cast<Component*>(HandleTable::Resolve(cid->handle));
        v = c ? Value(ObjectId{c->Owner().GetHandle()}) : Value();
      }
      return;
    }
    if (auto* list = std::get_if<ValueList>(&v.data))
      for (auto& e : *list) relink(e);
    if (auto* b = std::get_if<Binding>(&v.data)) {
      // The pointees may be shared with the live component, so each is copied first; relinking in
      // place would alter the original.
      if (b->target) { auto t = std::make_shared<Value>(*b->target); relink(*t); b->target = t; }
      if (b->argument) { auto a = std::make_shared<Value>(*b->argument); relink(*a); b->argument = a; }
    }
  };
  std::function<ObjectSpec(const SceneObject&)> take = [&](const SceneObject& o) {
    ObjectSpec s;
    s.name = o.name;
    s.tag = o.tag;
    s.layer = o.layer;
    s.active = o.ActiveSelf();
    s.position = o.LocalPosition();
    s.rotation = o.LocalRotation();
    s.scale = o.LocalScale();
    auto& reg = TypeRegistry::Global();
    for (auto& c : o.Components()) {
      if (c->IsRemoving()) continue;
      ComponentSpec cs;
      cs.type = std::string(c->TypeName());
      cs.enabled = c->IsEnabled();
      for (const FieldInfo* f : reg.AllFields(cs.type)) {
        if (f->isStatic) continue;
        Value v = f->get(c.get());
        relink(v);
        cs.fields.emplace_back(f->name, std::move(v));
      }
      s.components.push_back(std::move(cs));
    }
    for (auto* child : o.Children())
      if (!child->IsRemoving()) s.children.push_back(take(*child));
    return s;
  };
  return take(object);
}

SceneObject* Clone(const SceneObject& original, SceneObject* parent) {
  ObjectSpec desc = Snapshot(original);
  // Without a parent the local placement is the world placement. A child at x = 1 under an
  // unrotated, unscaled parent at x = 5 is therefore copied to x = 6. The scale stays the local
  // one.
  if (!parent) {
    // Keep the original's world placement.
    desc.position = original.Position();
    desc.rotation = original.Rotation();
  }
  return SpawnSpec(desc, nullptr, nullptr, parent, original.name);
}

SceneObject* Clone(const SceneObject& original, Vec3 position, Quat rotation, SceneObject* parent) {
  return SpawnSpec(Snapshot(original), &position, &rotation, parent, original.name);
}

}  // namespace hc
