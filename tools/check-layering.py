#!/usr/bin/env python3
"""Keeps the walls of the house standing, by reading every #include under src/.

  check-layering.py [SOURCE_DIR]   lists every break and exits 1 when there is one
  check-layering.py --self-test    shows that each kind of break is caught

The walls:
  1. A real backend (platform/<x>/backend/) is private to its folder: only
     platform/<x> reaches its headers, directly or through other headers;
     everyone else goes through the interface, so no header outside backend/
     that others include may pull a backend header in.
  2. The engine layer (platform/) never includes game code.
  3. The folders' include graph has no cycle.
  4. A folder includes only what its CMake target can see: another folder's
     header needs that folder's library among its dependencies (its own, or
     the public ones of those), a library header (SDL, GL, Bullet, SQLite,
     JSON, glm) needs the library's target.
  5. A header outside the core does not include the whole engine
     (platform/core/Engine.h): a behaviour's header includes
     platform/core/Behaviour.h, one that only names the engine declares
     `class Engine;`. Each header that did pull the engine in rebuilt half the
     tree whenever Engine.h changed. The few that use it inline are listed in
     WHOLE_ENGINE_HEADERS.
"""
import os
import re
import sys
import tempfile

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.M)
MODULE = re.compile(r'hc_module\(\s*(\w+)([^)]*)\)', re.S)
LINK = re.compile(r'target_link_libraries\(\s*(\w+)([^)]*)\)', re.S)

# Headers outside the core that may include Engine.h: they run the engine inline.
WHOLE_ENGINE_HEADERS = {'frontend/FrontendUi.h'}

# Library headers by the CMake target that brings them.
LIBRARIES = [
    (re.compile(r'^SDL_mixer\.h$'), 'PkgConfig::SDL2_MIXER'),
    (re.compile(r'^SDL2?/|^SDL[_.]'), 'SDL2::SDL2'),
    (re.compile(r'^epoxy/'), 'PkgConfig::EPOXY'),
    (re.compile(r'^(bt\w+\.h|BulletCollision/|BulletDynamics/|LinearMath/)'), 'hc_bullet'),
    (re.compile(r'^sqlite3\.h$'), 'SQLite::SQLite3'),
    (re.compile(r'^nlohmann/'), 'nlohmann_json::nlohmann_json'),
    (re.compile(r'^glm/'), 'glm::glm'),
]


def folder_of(rel):
    """'platform/render/backend/GlRenderer.h' -> 'platform/render'; 'level/X.h' -> 'level'."""
    parts = rel.split('/')
    if parts[0] == 'platform' and len(parts) > 2:
        return 'platform/' + parts[1]
    return parts[0] if len(parts) > 1 else None


def read_targets(src):
    """folder -> (target, direct deps, public deps) from each folder's CMakeLists.txt."""
    folders, public = {}, {}
    for root, _, files in os.walk(src):
        if 'CMakeLists.txt' not in files:
            continue
        rel = os.path.relpath(root, src).replace(os.sep, '/')
        text = open(os.path.join(root, 'CMakeLists.txt')).read()
        for m in MODULE.finditer(text):
            words = m.group(2).split()
            pub, priv, mode = [], [], None
            for w in words:
                if w in ('DEPS', 'PRIVATE_DEPS'):
                    mode = w
                elif mode == 'DEPS':
                    pub.append(w)
                elif mode == 'PRIVATE_DEPS':
                    priv.append(w)
            public[m.group(1)] = pub
            if folder_of(rel + '/x') == rel:
                folders[rel] = (m.group(1), pub + priv)
        for m in LINK.finditer(text):
            words = m.group(2).split()
            pub, priv, mode = [], [], 'PUBLIC'
            for w in words:
                if w in ('PUBLIC', 'PRIVATE', 'INTERFACE'):
                    mode = w
                elif mode == 'PRIVATE':
                    priv.append(w)
                else:
                    pub.append(w)
            public.setdefault(m.group(1), []).extend(pub)
            if rel not in folders and folder_of(rel + '/x') == rel and m.group(1).startswith('hc_'):
                folders[rel] = (m.group(1), pub + priv)
    return folders, public


def visible(target, direct, public):
    """Every target whose headers `target` may include: itself, its deps and their public deps."""
    seen, todo = {target}, list(direct)
    while todo:
        t = todo.pop()
        if t in seen:
            continue
        seen.add(t)
        todo.extend(public.get(t, []))
    return seen


def find_cycle(graph):
    state, stack = {}, []

    def visit(n):
        state[n] = 1
        stack.append(n)
        for m in sorted(graph.get(n, ())):
            if state.get(m) == 1:
                return stack[stack.index(m):] + [m]
            if m not in state:
                c = visit(m)
                if c:
                    return c
        stack.pop()
        state[n] = 2
        return None

    for n in sorted(graph):
        if n not in state:
            c = visit(n)
            if c:
                return c
    return None


def backend_reached(includes):
    """Backend headers another folder's file sees only through other headers."""
    problems = []
    for rel in sorted(includes):
        here = folder_of(rel)
        # Breadth first, so the chain reported is the shortest one.
        via, todo = {inc: [inc] for inc in includes[rel]}, list(includes[rel])
        while todo:
            h = todo.pop(0)
            for inc in includes.get(h, []):
                if inc not in via:
                    via[inc] = via[h] + [inc]
                    todo.append(inc)
        for inc, chain in sorted(via.items()):
            if '/backend/' in inc and folder_of(inc) != here and len(chain) > 1:
                problems.append(f'src/{rel}: sees the backend header {inc} through ' + ' -> '.join(chain[:-1]))
    return problems


def check(src):
    problems = []
    folders, public = read_targets(src)
    graph = {}
    includes = {}  # 'level/X.cpp' -> project headers it names, as paths under src
    for root, _, files in os.walk(src):
        for name in sorted(files):
            if not name.endswith(('.h', '.cpp')):
                continue
            path = os.path.join(root, name)
            rel = os.path.relpath(path, src).replace(os.sep, '/')
            here = folder_of(rel)
            if here is None:
                continue
            entry = folders.get(here)
            seen = visible(entry[0], entry[1], public) if entry else set()
            text = open(path, encoding='utf-8', errors='replace').read()
            for m in INCLUDE.finditer(text):
                kind, inc = m.group(1), m.group(2)
                line = text.count('\n', 0, m.start()) + 1
                where = f'src/{rel}:{line}'
                if kind == '<':
                    for pattern, lib in LIBRARIES:
                        if pattern.search(inc):
                            if entry and lib not in seen:
                                problems.append(f'{where}: includes <{inc}>, but {entry[0]} does not link {lib}')
                            break
                    continue
                if (inc == 'platform/core/Engine.h' and rel.endswith('.h') and here != 'platform/core'
                        and rel not in WHOLE_ENGINE_HEADERS):
                    problems.append(f'{where}: a header includes the whole engine; include platform/core/Behaviour.h '
                                    'or declare `class Engine;`')
                there = folder_of(inc)
                if os.path.exists(os.path.join(src, inc)):
                    includes.setdefault(rel, []).append(inc)
                if there is None or there not in folders and not os.path.exists(os.path.join(src, inc)):
                    continue
                if '/backend/' in inc and there != here:
                    problems.append(f'{where}: includes the backend header {inc}; only {there} may (use its interface)')
                if here.startswith('platform/') and not there.startswith('platform/'):
                    problems.append(f'{where}: the engine layer includes game code ({inc})')
                if there != here:
                    graph.setdefault(here, set()).add(there)
                    if entry and there in folders and folders[there][0] not in seen:
                        problems.append(f'{where}: includes {inc}, but {entry[0]} does not depend on {folders[there][0]}')
    problems += backend_reached(includes)
    cycle = find_cycle(graph)
    if cycle:
        problems.append('the folders include each other in a cycle: ' + ' -> '.join(cycle))
    return problems


def self_test():
    """A tiny tree that breaks each wall once; every break must be reported."""
    files = {
        'platform/core/CMakeLists.txt': 'hc_module(hc_core DEPS glm::glm)',
        'platform/core/Core.h': '#include <glm/vec3.hpp>\n',
        'platform/render/CMakeLists.txt': 'hc_module(hc_render DEPS hc_core PRIVATE_DEPS PkgConfig::EPOXY)',
        'platform/render/Render.h': '#include "platform/core/Core.h"\n',
        'platform/render/backend/Gl.h': '#include <epoxy/gl.h>\n',
        'platform/render/Render.cpp': '#include "platform/render/backend/Gl.h"\n',
        'platform/ui/CMakeLists.txt': 'hc_module(hc_ui DEPS hc_core)',
        'platform/ui/Ui.cpp': '#include "platform/render/Render.h"\n#include "level/Level.h"\n',
        'level/CMakeLists.txt': 'hc_module(hc_level DEPS hc_ui hc_render)',
        'platform/ui/Ui.h': '',
        'platform/render/Camera.h': '#include "platform/render/backend/Gl.h"\n',
        'level/Hud.cpp': '#include "platform/render/Camera.h"\n',
        'level/Level.h': '#include "platform/render/backend/Gl.h"\n#include <SDL.h>\n#include "platform/ui/Ui.h"\n',
        'level/Cat.h': '#include "platform/core/Engine.h"\n',
        'level/Cat.cpp': '#include "platform/core/Engine.h"\n',
    }
    expected = [
        'src/level/Level.h:1: includes the backend header platform/render/backend/Gl.h',
        'src/level/Level.h:2: includes <SDL.h>, but hc_level does not link SDL2::SDL2',
        'src/platform/ui/Ui.cpp:1: includes platform/render/Render.h, but hc_ui does not depend on hc_render',
        'src/platform/ui/Ui.cpp:2: the engine layer includes game code (level/Level.h)',
        'src/platform/ui/Ui.cpp:2: includes level/Level.h, but hc_ui does not depend on hc_level',
        'the folders include each other in a cycle: level -> platform/ui -> level',
        'src/platform/ui/Ui.cpp: sees the backend header platform/render/backend/Gl.h through level/Level.h',
        'src/level/Cat.h:1: a header includes the whole engine',
        'src/level/Hud.cpp: sees the backend header platform/render/backend/Gl.h through platform/render/Camera.h',
    ]
    with tempfile.TemporaryDirectory() as d:
        for rel, text in files.items():
            os.makedirs(os.path.dirname(os.path.join(d, rel)), exist_ok=True)
            open(os.path.join(d, rel), 'w').write(text)
        found = check(d)
    missing = [e for e in expected if not any(p.startswith(e) for p in found)]
    extra = [p for p in found if not any(p.startswith(e) for e in expected)]
    for m in missing:
        print('not caught:', m)
    for x in extra:
        print('reported but not a break:', x)
    print('self-test:', 'ok' if not missing and not extra else 'FAILED')
    return 0 if not missing and not extra else 1


def main(argv):
    if argv[1:] == ['--self-test']:
        return self_test()
    root = argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), '..')
    problems = check(os.path.join(root, 'src'))
    for p in problems:
        print(p)
    if problems:
        print(f'{len(problems)} break(s) in the walls (see tools/check-layering.py for the rules)')
        return 1
    print('layering: every wall holds')
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
