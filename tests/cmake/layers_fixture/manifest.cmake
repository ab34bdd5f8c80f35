# Two parts: the core, whose header includes one of the application layer above it, and a
# third part that names a dependency on its own layer. The game state depends on the
# application layer, which its rank allows but its own rule does not, and one of its behaviour
# files includes the codec templates (its codec unit may).
set(LAYER_LIBRARIES "vantorel_core;vantorel_app;vantorel_sound;vantorel_render;vantorel_serialization;vantorel_gamestate")
set(LAYER_FILES_vantorel_core "low/low.h")
set(LAYER_DEPENDS_vantorel_core "fmt::fmt")
set(LAYER_PRIVATE_vantorel_core "")
set(LAYER_FILES_vantorel_app "high/high.h")
set(LAYER_DEPENDS_vantorel_app "vantorel_core")
set(LAYER_PRIVATE_vantorel_app "")
set(LAYER_FILES_vantorel_sound "")
set(LAYER_DEPENDS_vantorel_sound "vantorel_core")
set(LAYER_PRIVATE_vantorel_sound "vantorel_render")
set(LAYER_FILES_vantorel_render "")
set(LAYER_DEPENDS_vantorel_render "vantorel_core")
set(LAYER_PRIVATE_vantorel_render "")
set(LAYER_FILES_vantorel_serialization "")
set(LAYER_DEPENDS_vantorel_serialization "vantorel_core")
set(LAYER_PRIVATE_vantorel_serialization "")
set(LAYER_FILES_vantorel_gamestate "game/state/city/thing.h;game/state/codecs/thing_codecs.h")
set(LAYER_DEPENDS_vantorel_gamestate "vantorel_serialization;vantorel_core;vantorel_app")
set(LAYER_PRIVATE_vantorel_gamestate "")
