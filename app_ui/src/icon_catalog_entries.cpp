// The icon catalog: every icon a user can pick, in its fixed order, with the
// icon's code point in the default "Lucide" cut of lucide-static 1.62.0 and its
// search words in alphabetical order. The keys are Lucide icon names.

#include "icon_catalog_entries.h"

namespace velmo::icon_catalog_data {

namespace {

// Each kN holds the search words of the kEntries row at index N. Rows 47, 64, 69 and 126 use an
// empty span instead, so no array has those numbers. This one belongs to "list", row 0.
constexpr std::string_view k0[] = {"default", "options", "tasks"};
// "list-checks", row 1. It shares "tasks" with k0 and k37 and "pending" with k23.
constexpr std::string_view k1[] = {"check", "checklist", "complete", "done", "items", "pending", "tasks", "tick", "todo"};
// "list-ordered", row 2. "number" also appears in k16.
constexpr std::string_view k2[] = {"number", "order", "queue"};
// "layers", row 3. "copy" also appears in k36, k37 and k99.
constexpr std::string_view k3[] = {"copies", "copy", "pages", "paperwork", "pile", "sheets", "stack"};
// "layout-grid", row 4. "home" also appears in k67, k100 and k165.
constexpr std::string_view k4[] = {"app", "home", "start"};
// "kanban", row 5, fourteen words. "overview", "productivity", "projects" and "work" also appear
// in k18.
constexpr std::string_view k5[] = {"agile", "board", "code", "coding", "intentions", "issues", "manage", "overview", "plan", "productivity", "projects", "roadmap", "tickets", "work"};
// "inbox", row 6. Its only word, "email", is also in k115, k118 and k119.
constexpr std::string_view k6[] = {"email"};
// "archive", row 7. "storage" also appears in k152, k153, k176 and k177.
constexpr std::string_view k7[] = {"backup", "box", "index", "records", "storage"};
// "folder", row 8. It holds the same single word as k9, so the two rows have identical search
// words.
constexpr std::string_view k8[] = {"directory"};
// "folder-open", row 9. Identical to k8.
constexpr std::string_view k9[] = {"directory"};
// "bookmark", row 10. "pin" and "tag" are also the names of rows 14 and 15.
constexpr std::string_view k10[] = {"attachment", "clip", "favorite", "file", "label", "mark", "marker", "pin", "read", "save", "stick", "tag"};
// "star", row 11. "bookmark" is the name of row 10.
constexpr std::string_view k11[] = {"bookmark", "favorite", "like", "rating", "review"};
// "heart", row 12. "cards", "playing" and "suit" also appear in k28.
constexpr std::string_view k12[] = {"cards", "emotion", "like", "love", "playing", "suit"};
// "flag", row 13. "milestone" is the name of row 19, and "notification" recurs in k33 and k34.
constexpr std::string_view k13[] = {"attention", "banner", "goal", "marker", "milestone", "notice", "notification", "report", "signal", "warning"};
// "pin", row 14. "save" also appears in k10.
constexpr std::string_view k14[] = {"fix", "lock", "map", "save"};
// "tag", row 15. "ticket" is the name of row 89.
constexpr std::string_view k15[] = {"badge", "label", "mark", "ticket"};
// "hash", row 16. "number" is shared with k2.
constexpr std::string_view k16[] = {"hashtag", "number", "pound"};
// "goal", row 17. "flag" names row 13, and "bullseye" recurs in k18.
constexpr std::string_view k17[] = {"bullseye", "flag"};
// "target", row 18. "logo" also appears in k27.
constexpr std::string_view k18[] = {"bullseye", "deadline", "logo", "overview", "productivity", "projects", "work"};
// "milestone", row 19. "version control" contains a space but is one entry, as in k23 and k151.
constexpr std::string_view k19[] = {"direction", "east", "forward", "right", "signpost", "version control", "waypoint"};
// "signpost", row 20, fifteen words. "route" and "navigation" are the names of rows 21 and 76.
constexpr std::string_view k20[] = {"arrow", "bidirectional", "direction", "east", "guide", "indicator", "left", "location", "marker", "navigation", "pointer", "right", "route", "wayfinding", "west"};
// "route", row 21. "journey" also appears in k78, and "path" in k103.
constexpr std::string_view k21[] = {"journey", "path", "planner", "points", "stations", "stops"};
constexpr std::string_view k22[] = {"complete", "done", "task", "tick", "todo"};
// "circle-dot", row 23, 28 words, two of them with spaces.
constexpr std::string_view k23[] = {"album", "cd", "choices", "choose", "code", "coding", "compilation", "cover", "dj", "dot", "dvd", "ep", "format", "issue", "multiple choice", "music", "pending", "platinum", "playback", "progress", "recording", "rotate", "rpm", "sleeve", "songs", "spin", "version control", "vinyl"};
// "circle", row 24. "record" also appears in k136.
constexpr std::string_view k24[] = {"off", "record", "shape", "zero"};
// "square", row 25. "1:1" sorts first because digits come before letters in byte order.
constexpr std::string_view k25[] = {"1:1", "aspect ratio", "audio", "music", "playback", "rectangle", "shape", "stop", "video"};
// "triangle", row 26. "shape" is shared by every list from k24 to k28.
constexpr std::string_view k26[] = {"delta", "equilateral", "hierarchy", "pyramid", "shape"};
// "hexagon", row 27. "node.js" is one entry, dot included.
constexpr std::string_view k27[] = {"logo", "node.js", "shape"};
// "diamond", row 28. It shares "cards", "playing" and "suit" with k12.
constexpr std::string_view k28[] = {"cards", "oblique", "playing", "rectangle", "rhombus", "shape", "square", "suit"};
// "sparkles", row 29. "night" also appears in k51 and k52.
constexpr std::string_view k29[] = {"effect", "filter", "magic", "night", "stars"};
// "zap", row 30. "camera" names row 130, and "electricity", "energy" and "power" recur in k168 and
// k169.
constexpr std::string_view k30[] = {"camera", "electricity", "energy", "flash", "lightning", "power", "quick"};
// "flame", row 31, nineteen words.
constexpr std::string_view k31[] = {"brigade", "burn", "burning", "department", "ember", "embers", "emergency", "fire", "firefighter", "fireman", "glow", "heat", "ignite", "light", "lit", "passion", "smoke", "spark", "station"};
// "eye", row 32, twelve words. "show" recurs in k89 and k133.
constexpr std::string_view k32[] = {"display", "expose", "preview", "read", "reveal", "see", "show", "view", "visibility", "visible", "vision", "watch"};
// "bell", row 33. "alarm" also appears in k43.
constexpr std::string_view k33[] = {"alarm", "notification", "reminder", "sound"};
// "megaphone", row 34. "attention" is shared with k13.
constexpr std::string_view k34[] = {"advertisement", "alert", "announcement", "attention", "loudspeaker", "megaphone", "notification"};
// "sticky-note", row 35, sixteen words. "post-it" keeps its hyphen.
constexpr std::string_view k35[] = {"annotation", "brainstorm", "comment", "document", "idea", "memo", "office", "page", "paper", "post-it", "reaction", "reminder", "sheet", "stationary", "task", "todo"};
// "clipboard", row 36.
constexpr std::string_view k36[] = {"copy", "paste"};
// "clipboard-list", row 37. It is k36's words plus "tasks".
constexpr std::string_view k37[] = {"copy", "paste", "tasks"};
// "infinity", row 38. "loop" also appears in k48.
constexpr std::string_view k38[] = {"forever", "loop", "math", "unlimited"};
// "calendar", row 39. "birthdate" and "birthday" recur in k205.
constexpr std::string_view k39[] = {"birthdate", "birthday", "date", "event", "month", "year"};
// "calendar-days", row 40. It is k39 without the two birth words.
constexpr std::string_view k40[] = {"date", "event", "month", "year"};
// "calendar-check", row 41, thirteen words.
constexpr std::string_view k41[] = {"complete", "confirm", "date", "day", "done", "event", "month", "schedule", "subscribe", "task", "tick", "todo", "year"};
// "calendar-clock", row 42. "clock" is the name of row 43.
constexpr std::string_view k42[] = {"clock", "date", "day", "event", "hour", "month", "year"};
// "clock", row 43. "watch" also appears in k32.
constexpr std::string_view k43[] = {"alarm", "time", "watch"};
// "alarm-clock", row 44. Its only word, "morning", also appears in k50.
constexpr std::string_view k44[] = {"morning"};
// "hourglass", row 45. "time" and "timer" also appear in k46.
constexpr std::string_view k45[] = {"sandglass", "time", "timer"};
// "timer", row 46. The list contains the icon's own name.
constexpr std::string_view k46[] = {"stopwatch", "time", "timer"};
// "repeat", row 48. The row before it, "history", has an empty span, so there is no k47.
constexpr std::string_view k48[] = {"arrows", "loop"};
// "sun", row 49. "weather" runs through k49 to k51 and k53 to k56.
constexpr std::string_view k49[] = {"brightness", "light", "summer", "weather"};
// "sunrise", row 50.
constexpr std::string_view k50[] = {"day", "morning", "time", "weather"};
// "sunset", row 51.
constexpr std::string_view k51[] = {"evening", "night", "time", "weather"};
// "moon", row 52.
constexpr std::string_view k52[] = {"dark", "night"};
// "cloud", row 53. Its single word is shared with its neighbours.
constexpr std::string_view k53[] = {"weather"};
// "cloud-rain", row 54.
constexpr std::string_view k54[] = {"rainfall", "weather"};
// "snowflake", row 55. "snow" also appears in k63.
constexpr std::string_view k55[] = {"cold", "freeze", "snow", "weather", "winter"};
// "umbrella", row 56.
constexpr std::string_view k56[] = {"rain", "weather"};
// "leaf", row 57. "nature", "plant" and "sustainability" also appear in k58 and k59.
constexpr std::string_view k57[] = {"autumn", "energy", "nature", "plant", "sustainability"};
// "sprout", row 58, nine words.
constexpr std::string_view k58[] = {"eco", "green", "growth", "leaf", "nature", "plant", "seed", "spring", "sustainability"};
// "flower", row 59.
constexpr std::string_view k59[] = {"nature", "plant", "spring", "sustainability"};
// "trees", row 60.
constexpr std::string_view k60[] = {"forest", "nature", "park", "tree"};
// "tree-palm", row 61. "leisure" also appears in k164.
constexpr std::string_view k61[] = {"island", "leisure", "vacation"};
// "mountain", row 62. "climb" also appears in k63.
constexpr std::string_view k62[] = {"climb", "hike", "rock"};
// "mountain-snow", row 63. The next row, "waves", has an empty span, so there is no k64.
constexpr std::string_view k63[] = {"alpine", "climb", "snow"};
// "earth", row 65. "globe" is the name of row 66.
constexpr std::string_view k65[] = {"browser", "globe", "language", "translate", "world"};
// "globe", row 66. It is k65 without "globe".
constexpr std::string_view k66[] = {"browser", "language", "translate", "world"};
// "house", row 67. "building" is the name of row 68.
constexpr std::string_view k67[] = {"architecture", "building", "home", "living", "residence"};
// "building", row 68. It lists both spellings of one word. The next row, "building-2", has an
// empty span, so there is no k69.
constexpr std::string_view k68[] = {"organisation", "organization"};
// "store", row 70.
constexpr std::string_view k70[] = {"boutique", "building", "shop", "stand", "supermarket"};
// "school", row 71, 23 words.
constexpr std::string_view k71[] = {"academia", "assignment", "building", "campus", "childhood", "classroom", "course", "degree", "diploma", "education", "exam", "graduation", "homework", "knowledge", "learning", "lecture", "professor", "research", "scholar", "student", "study", "tutorial", "university"};
// "landmark", row 72, 26 words. "library" is the name of row 95.
constexpr std::string_view k72[] = {"ancient", "architecture", "art gallery", "bank", "building", "capitol", "classical", "columns", "doric", "finance", "government", "hall", "historic", "history", "institute", "institution", "library", "money", "monument", "museum", "pediment", "pillars", "portico", "site", "structure", "temple"};
// "map", row 73.
constexpr std::string_view k73[] = {"location", "navigation", "travel"};
// "map-pin", row 74. "waypoint" also appears in k19.
constexpr std::string_view k74[] = {"drop", "location", "marker", "waypoint"};
// "compass", row 75. "browser" recurs in k65, k66 and k204.
constexpr std::string_view k75[] = {"browser", "direction", "east", "north", "south", "west"};
// "navigation", row 76. "location" and "travel" recur in k73.
constexpr std::string_view k76[] = {"location", "travel"};
// "plane", row 77. "trip" recurs in k78, k79, k81 and k82.
constexpr std::string_view k77[] = {"airplane", "plane", "trip"};
// "car", row 78. "vehicle" also appears in k81.
constexpr std::string_view k78[] = {"drive", "journey", "trip", "vehicle"};
// "bike", row 79. "transport" also appears in k81.
constexpr std::string_view k79[] = {"bicycle", "transport", "trip"};
// "train-front", row 80. "high-speed" keeps its hyphen.
constexpr std::string_view k80[] = {"bullet", "fast", "high-speed", "line", "metro", "railway", "subway", "track", "underground"};
// "bus", row 81.
constexpr std::string_view k81[] = {"bus", "transport", "trip", "vehicle"};
// "ship", row 82. "nautical mile" and "ocean liner" are single entries.
constexpr std::string_view k82[] = {"boat", "cruise", "knots", "maritime", "nautical mile", "navy", "ocean liner", "releases", "sailing", "tanker", "trip", "vessel", "yacht"};
// "sailboat", row 83. It lists both "harbor" and "harbour".
constexpr std::string_view k83[] = {"boat", "dock", "harbor", "harbour", "ship"};
// "anchor", row 84. Its only word, "ship", is the name of row 82.
constexpr std::string_view k84[] = {"ship"};
// "rocket", row 85.
constexpr std::string_view k85[] = {"boost", "launch", "release", "space", "version"};
// "tent", row 86, thirteen words.
constexpr std::string_view k86[] = {"camping", "campsite", "holiday", "indian", "lodge", "native american", "nomadic", "outdoors", "retreat", "teepee", "tipi", "wigwam", "wilderness"};
// "backpack", row 87. "childhood" also appears in k71.
constexpr std::string_view k87[] = {"bag", "camping", "childhood", "hiking", "school", "travel"};
// "luggage", row 88. The list contains its own name.
constexpr std::string_view k88[] = {"baggage", "luggage", "suitcase", "travel"};
// "ticket", row 89.
constexpr std::string_view k89[] = {"concert", "dashed", "entry", "event", "pass", "perforated", "show", "voucher"};
// "footprints", row 90.
constexpr std::string_view k90[] = {"feet", "foot", "shoe", "steps", "trail", "walking"};
// "briefcase", row 91. "folder" is the name of row 8.
constexpr std::string_view k91[] = {"bag", "baggage", "folder", "work"};
// "graduation-cap", row 92. The apostrophes in "bachelor's" and "master's" are part of the
// entries.
constexpr std::string_view k92[] = {"academic", "bachelor's", "ceremony", "diploma", "doctorate", "education", "hat", "learn", "master's", "mortarboard", "school", "study", "university"};
// "book", row 93, 29 words.
constexpr std::string_view k93[] = {"academy", "author", "booklet", "college", "documentation", "education", "fiction", "high school", "homework", "information", "knowledge", "leaflet", "learning", "library", "magazine", "novel", "pamphlet", "paperback", "reading", "research", "script", "story", "student", "study", "tome", "university", "writer", "writing", "written"};
// "book-open", row 94, 32 words, largely the same as k93.
constexpr std::string_view k94[] = {"academy", "author", "blank", "booklet", "college", "documentation", "education", "fiction", "high school", "homework", "information", "knowledge", "leaflet", "learning", "library", "magazine", "novel", "pages", "pamphlet", "plain", "reading", "research", "revealed", "screenplay", "script", "story", "student", "study", "university", "writer", "writing", "written"};
// "library", row 95, 23 words.
constexpr std::string_view k95[] = {"academy", "albums", "authors", "books", "collection", "college", "education", "fiction", "high school", "information", "knowledge", "learning", "music", "novels", "package", "reading", "records", "research", "stories", "study", "university", "vinyl", "written"};
// "notebook", row 96, 26 words.
constexpr std::string_view k96[] = {"academy", "band", "closure", "college", "diary", "elastic", "high school", "homework", "journal", "moleskine", "notepad", "notes", "organiser", "organizer", "planner", "reading", "research", "sketchbook", "stationery", "strap", "student", "study", "university", "writer", "writing", "written"};
// "notebook-pen", row 97, 25 words. "pencil" is the name of row 102.
constexpr std::string_view k97[] = {"academy", "college", "diary", "eraser", "high school", "homework", "journal", "noted", "notepad", "notes", "organiser", "organizer", "pencil", "planner", "reading", "research", "rubber", "sketchbook", "stationery", "student", "study", "university", "write", "writing", "written"};
// "file-text", row 98. "document" also appears in k35.
constexpr std::string_view k98[] = {"data", "document", "pdf", "txt"};
// "files", row 99.
constexpr std::string_view k99[] = {"copy", "documents", "multiple"};
// "newspaper", row 100. "magazine" also appears in k93 and k94.
constexpr std::string_view k100[] = {"article", "feed", "headline", "home", "magazine", "news"};
// "pen", row 101. "felt tip" is one entry, and "marker" recurs in k10, k13, k20 and k74.
constexpr std::string_view k101[] = {"artist", "biro", "change", "create", "draw", "felt tip", "ink", "marker", "pencil", "stationery", "writer", "writing"};
// "pencil", row 102. "rubber" also appears in k97.
constexpr std::string_view k102[] = {"artist", "create", "draft", "draw", "edit", "rubber", "sketch", "stationery", "writer", "writing"};
// "pen-tool", row 103.
constexpr std::string_view k103[] = {"drawing", "path", "vector"};
// "highlighter", row 104. "mark" also appears in k10 and k15.
constexpr std::string_view k104[] = {"mark", "text"};
// "presentation", row 105, fourteen words.
constexpr std::string_view k105[] = {"blackboard", "chalk", "easel", "learning", "lesson", "marker pens", "markers", "meeting", "office", "planning", "project", "school", "screen", "whiteboard"};
// "chart-line", row 106. Identical to k107.
constexpr std::string_view k106[] = {"analytics", "diagram", "graph", "statistics"};
// "chart-bar", row 107.
constexpr std::string_view k107[] = {"analytics", "diagram", "graph", "statistics"};
// "chart-pie", row 108. "presentation" is the name of row 105.
constexpr std::string_view k108[] = {"analytics", "diagram", "presentation", "statistics"};
// "trending-up", row 109. Its only word is also in k106 to k108.
constexpr std::string_view k109[] = {"statistics"};
// "calculator", row 110.
constexpr std::string_view k110[] = {"calculating machine", "count"};
// "lightbulb", row 111.
constexpr std::string_view k111[] = {"bright", "idea", "lights"};
// "brain", row 112, fourteen words. "ai" also appears in k163.
constexpr std::string_view k112[] = {"ai", "artificial intelligence", "cerebral", "consciousness", "genius", "insight", "intellect", "intelligent", "medical", "mental", "mind", "smart", "think", "thought"};
// "languages", row 113. "translate" also appears in k65 and k66.
constexpr std::string_view k113[] = {"translate"};
// "quote", row 114.
constexpr std::string_view k114[] = {"quotation"};
// "mail", row 115.
constexpr std::string_view k115[] = {"email", "letter", "message", "unread"};
// "phone", row 116.
constexpr std::string_view k116[] = {"call"};
// "message-circle", row 117. "speech bubble" is one entry.
constexpr std::string_view k117[] = {"chat", "comment", "conversation", "dialog", "feedback", "speech bubble"};
// "send", row 118.
constexpr std::string_view k118[] = {"email", "mail", "message", "paper aeroplane", "paper airplane", "submit"};
// "at-sign", row 119. "@" sorts first because its byte value is below every letter.
constexpr std::string_view k119[] = {"@", "at", "email", "mention", "message"};
// "link", row 120.
constexpr std::string_view k120[] = {"chain", "url"};
// "paperclip", row 121. Both of its words also appear in k10.
constexpr std::string_view k121[] = {"attachment", "file"};
// "handshake", row 122, nine words.
constexpr std::string_view k122[] = {"agreement", "assistance", "business", "cooperation", "deal", "friendship", "partnership", "terms", "union"};
// "users", row 123.
constexpr std::string_view k123[] = {"group", "people"};
// "user", row 124. "contact" is the name of row 125.
constexpr std::string_view k124[] = {"account", "contact", "person"};
// "contact", row 125. The next row, "smile", has an empty span, so there is no k126.
constexpr std::string_view k125[] = {"acquaintance", "family", "friend", "listing", "networking", "person", "user"};
// "palette", row 127. It lists both spellings of two words.
constexpr std::string_view k127[] = {"artist", "colors", "colours", "paint", "scheme", "theme", "watercolor", "watercolour"};
// "brush", row 128.
constexpr std::string_view k128[] = {"artist", "clean", "color", "draw", "paint", "refactor", "remove", "sweep"};
// "paintbrush", row 129. "brush" is the name of row 128.
constexpr std::string_view k129[] = {"brush", "color", "colour", "decoration", "design", "diy", "paintbrush"};
// "camera", row 130, twelve words. "focus" recurs in k225.
constexpr std::string_view k130[] = {"capture", "device", "equipment", "focus", "image", "lens", "photo", "photography", "shot", "video", "visual", "webcam"};
// "image", row 131.
constexpr std::string_view k131[] = {"photo", "picture"};
// "film", row 132. It shares most of its words with k133.
constexpr std::string_view k132[] = {"camera", "cinema", "entertainment", "movie", "reel", "video"};
// "clapperboard", row 133.
constexpr std::string_view k133[] = {"action", "camera", "cinema", "cut", "entertainment", "film", "movie", "show", "television", "tv", "video"};
// "music", row 134.
constexpr std::string_view k134[] = {"audio", "note", "song", "sound"};
// "headphones", row 135. "music" is the name of row 134.
constexpr std::string_view k135[] = {"audio", "music", "sound"};
// "mic", row 136. "radio" is the name of row 140.
constexpr std::string_view k136[] = {"listen", "microphone", "podcast", "radio", "record", "sound"};
// "guitar", row 137. "concert", "performance" and "play" recur in k138 and k139.
constexpr std::string_view k137[] = {"acoustic", "audio", "band", "concert", "country", "instrument", "lead", "loud", "music", "noise", "performance", "play", "riff", "rock", "sound", "strings"};
// "piano", row 138.
constexpr std::string_view k138[] = {"acoustic", "audio", "chord", "concert", "instrument", "keys", "music", "noise", "notes", "octave", "performance", "pianist", "play", "sound"};
// "drum", row 139, eighteen words.
constexpr std::string_view k139[] = {"audio", "backing track", "band", "bang", "bass", "beat", "concert", "drummer", "instrument", "kit", "loud", "march", "music", "noise", "performance", "play", "sound", "sticks"};
// "radio", row 140. "signal" also appears in k13, k141 and k161.
constexpr std::string_view k140[] = {"broadcast", "connectivity", "frequency", "live", "signal"};
// "tv", row 141, 29 words. "1080p", "4k" and "8k" sort ahead of the letters.
constexpr std::string_view k141[] = {"1080p", "4k", "8k", "aerial", "broadcast", "cable", "channels", "connection", "connectivity", "digital", "display", "entertainment", "frequency", "hd", "high-definition", "live", "receiver", "satellite", "scan", "showtime", "signal", "smart", "stream", "television", "terrestrial", "transmission", "tune", "video", "widescreen"};
// "gamepad-2", row 142.
constexpr std::string_view k142[] = {"console"};
// "puzzle", row 143.
constexpr std::string_view k143[] = {"component", "module", "part", "piece"};
// "dice-5", row 144. "5" matches the digit in the icon's name.
constexpr std::string_view k144[] = {"5", "board", "dice", "game", "random", "tabletop"};
// "scissors", row 145.
constexpr std::string_view k145[] = {"chop", "crafts", "cut", "snip", "stationery"};
// "shirt", row 146.
constexpr std::string_view k146[] = {"clothes", "clothing", "shopping", "store", "t-shirt"};
// "gem", row 147. "diamond" is the name of row 28.
constexpr std::string_view k147[] = {"crystal", "diamond", "gift", "jewellery", "marriage", "present", "price", "proposal", "ring", "ruby", "rubygems", "special", "wedding"};
// "feather", row 148.
constexpr std::string_view k148[] = {"author", "bird", "lightweight", "literature", "manuscript", "plumage", "plume", "poetry", "quill", "soft", "writing"};
// "code", row 149. "code" as a word also appears in k5, k23, k150, k151 and k186.
constexpr std::string_view k149[] = {"html", "programming", "source", "xml"};
// "terminal", row 150. "command line" is one entry.
constexpr std::string_view k150[] = {"code", "command line", "prompt", "shell"};
// "git-branch", row 151.
constexpr std::string_view k151[] = {"code", "repository", "vcs", "version control"};
// "database", row 152.
constexpr std::string_view k152[] = {"bytes", "container", "memory", "pot", "servers", "storage", "tin"};
// "server", row 153.
constexpr std::string_view k153[] = {"cloud", "storage"};
// "cpu", row 154.
constexpr std::string_view k154[] = {"chip", "circuit", "computer", "cores", "ghz", "gigahertz", "memory", "processor", "ram", "specs", "technology"};
// "monitor", row 155. "tv" is the name of row 141.
constexpr std::string_view k155[] = {"computer", "desktop", "display", "external display", "screen", "screen sharing", "tv", "virtual machine", "vm"};
// "laptop", row 156.
constexpr std::string_view k156[] = {"computer", "remote", "screen"};
// "smartphone", row 157.
constexpr std::string_view k157[] = {"cellphone", "device", "display", "mobile", "phone", "portable", "responsive", "screen", "touchscreen"};
// "tablet", row 158. It is k157 without "cellphone" and "phone".
constexpr std::string_view k158[] = {"device", "display", "mobile", "portable", "responsive", "screen", "touchscreen"};
// "keyboard", row 159. "mouse" is the name of row 160.
constexpr std::string_view k159[] = {"layout", "mouse", "settings", "spell"};
// "mouse", row 160.
constexpr std::string_view k160[] = {"click", "device", "scroll"};
// "wifi", row 161.
constexpr std::string_view k161[] = {"connection", "signal", "wireless"};
// "cloud-upload", row 162.
constexpr std::string_view k162[] = {"file"};
// "bot", row 163.
constexpr std::string_view k163[] = {"ai", "assistant", "chat", "robot"};
// "sofa", row 164. "furniture" recurs in k165 and k166.
constexpr std::string_view k164[] = {"armchair", "couch", "furniture", "leisure", "lounge", "loveseat"};
// "lamp", row 165.
constexpr std::string_view k165[] = {"furniture", "home", "household", "lighting"};
// "bed", row 166.
constexpr std::string_view k166[] = {"furniture", "hotel", "sleep"};
// "bath", row 167.
constexpr std::string_view k167[] = {"amenities", "bathroom", "services", "shower"};
// "plug", row 168. It shares "electricity", "energy" and "power" with k169.
constexpr std::string_view k168[] = {"charger", "current", "electricity", "electronics", "energy", "outlet", "power", "socket", "voltage"};
// "battery", row 169.
constexpr std::string_view k169[] = {"accumulator", "charge", "electricity", "energy", "power"};
// "wrench", row 170. "settings" is the name of row 172.
constexpr std::string_view k170[] = {"account", "build", "construction", "diy", "settings", "spanner", "toolbox"};
// "hammer", row 171. "build", "construction", "diy" and "toolbox" also appear in k170.
constexpr std::string_view k171[] = {"build", "construction", "diy", "mallet", "nails", "toolbox"};
// "settings", row 172. "edit" also appears in k102.
constexpr std::string_view k172[] = {"cog", "edit", "gear", "preferences"};
// "shield", row 173. At 42 words it is the longest list in the file.
constexpr std::string_view k173[] = {"admin", "antivirus", "armored", "armoured", "army", "audit", "battle", "block", "bravery", "cadet", "crest", "cybersecurity", "defence", "defender", "defense", "detection", "find", "foot soldier", "guardian", "infantry", "invincibility", "invincible", "invulnerable", "knight", "military", "pawn", "prevention", "protection", "safety", "scan", "scout", "secure", "strength", "strong", "threat", "tough", "trooper", "undamaged", "verification", "vigilance", "vigilant", "war"};
// "lock", row 174. "password" and "secure" also appear in k175.
constexpr std::string_view k174[] = {"admin", "password", "secure", "security"};
// "key", row 175.
constexpr std::string_view k175[] = {"authentication", "fob", "key ring", "keychain", "login", "password", "secure", "unlock"};
// "package", row 176. "box" is the name of row 177.
constexpr std::string_view k176[] = {"archive", "box", "container", "delivery", "module", "packed", "sealed", "storage", "undelivered", "unopened", "zip"};
// "box", row 177. "3d" sorts before the letters, and "package" is the name of row 176.
constexpr std::string_view k177[] = {"3d", "container", "cube", "geometry", "isometric", "package", "storage"};
// "truck", row 178.
constexpr std::string_view k178[] = {"delivery", "haulage", "lorry", "shipping", "van"};
// "recycle", row 179. "arrows" also appears in k48.
constexpr std::string_view k179[] = {"arrows", "salvage", "sustainability"};
// "baby", row 180.
constexpr std::string_view k180[] = {"child", "childproof", "children"};
// "dog", row 181.
constexpr std::string_view k181[] = {"animal", "canine", "hound", "pet", "puppy"};
// "cat", row 182.
constexpr std::string_view k182[] = {"animal", "feline", "kitten", "pet"};
// "bird", row 183.
constexpr std::string_view k183[] = {"avian", "freedom", "peace", "tweet", "wing"};
// "fish", row 184.
constexpr std::string_view k184[] = {"course", "dish", "marine", "meal", "pet", "restaurant", "sea", "seafood"};
// "paw-print", row 185. "cat" and "dog" are the names of rows 182 and 181.
constexpr std::string_view k185[] = {"bear", "cat", "dog", "domesticated", "pets", "veterinarian", "vets"};
// "bug", row 186, eleven words.
constexpr std::string_view k186[] = {"beetle", "code", "debug", "defect", "error", "insect", "issue", "problem", "report", "testing", "troubleshoot"};
// "dumbbell", row 187.
constexpr std::string_view k187[] = {"barbell", "gym", "weight", "workout"};
// "activity", row 188, 27 words, several of them with spaces.
constexpr std::string_view k188[] = {"action", "aftershock", "audio", "defibrillator", "earthquake", "emergency room", "er", "exercise", "fitness", "healthcare", "heart rate monitor", "hospital", "intensive care", "magnitude", "motion", "movement", "music", "pulse", "richter scale", "seismic", "shockwave", "synthesiser", "synthesizer", "tremor", "vital signs", "vitals", "waveform"};
// "heart-pulse", row 189.
constexpr std::string_view k189[] = {"blood pressure", "cardiac", "diastole", "health", "heartbeat", "medical", "pulse", "systole"};
// "stethoscope", row 190.
constexpr std::string_view k190[] = {"heart", "lungs", "medical", "phonendoscope", "sound"};
// "pill", row 191.
constexpr std::string_view k191[] = {"drug", "medication", "medicine", "pharmacy", "prescription", "tablet"};
// "apple", row 192, 22 words.
constexpr std::string_view k192[] = {"bite", "core", "diet", "food", "fresh", "fruit", "green", "grocery", "harvest", "healthy", "juicy", "nutrition", "orchard", "organic", "plant", "produce", "raw", "red", "snack", "sweet", "tart", "vitamin"};
// "salad", row 193.
constexpr std::string_view k193[] = {"course", "dish", "food", "health", "meal", "restaurant", "side", "vegetables", "vegetarian"};
// "glasses", row 194.
constexpr std::string_view k194[] = {"glasses", "spectacles"};
// "hand-heart", row 195. It holds the last three words of k12.
constexpr std::string_view k195[] = {"emotion", "like", "love"};
// "coffee", row 196. "cup" recurs in k197 and k217.
constexpr std::string_view k196[] = {"beverage", "cafe", "cup", "drink", "hot", "mug", "tea"};
// "cup-soda", row 197.
constexpr std::string_view k197[] = {"beverage", "cup", "drink", "soda", "straw", "water"};
// "wine", row 198. It shares "alcohol", "bar", "beverage" and "drink" with k199.
constexpr std::string_view k198[] = {"alcohol", "bar", "beverage", "drink", "glass", "sommelier", "vineyard", "winery"};
// "beer", row 199.
constexpr std::string_view k199[] = {"alcohol", "bar", "beverage", "brewery", "drink"};
// "utensils", row 200, twelve words.
constexpr std::string_view k200[] = {"breakfast", "cutlery", "dinner", "flatware", "food", "fork", "knife", "meal", "restaurant", "silverware", "supper", "tableware"};
// "chef-hat", row 201.
constexpr std::string_view k201[] = {"cooking", "food", "kitchen", "restaurant"};
// "pizza", row 202.
constexpr std::string_view k202[] = {"food", "pie", "quiche"};
// "carrot", row 203.
constexpr std::string_view k203[] = {"eat", "food", "fresh", "healthy", "nature", "nutrition", "orange", "organic", "produce", "root", "vegetable"};
// "cookie", row 204. "browser" also appears in k65, k66 and k75.
constexpr std::string_view k204[] = {"bakery", "biscuit", "browser", "consent", "dessert", "food", "legal", "privacy", "snack", "sweet", "tracking", "website"};
// "cake", row 205. "birthdate" and "birthday" also appear in k39.
constexpr std::string_view k205[] = {"baking", "birthdate", "birthday", "celebration", "dessert", "fondant", "gateaux", "icing sugar", "party", "surprise", "sweet"};
// "ice-cream-cone", row 206.
constexpr std::string_view k206[] = {"food", "gelato"};
// "shopping-cart", row 207.
constexpr std::string_view k207[] = {"basket", "cart", "e-commerce", "ingredients", "items", "products", "purchase", "store", "trolley"};
// "shopping-bag", row 208. It spells "ecommerce" without the hyphen used in k207 and k209.
constexpr std::string_view k208[] = {"cart", "ecommerce", "purchase", "store"};
// "shopping-basket", row 209. It is k207 without "basket" and "trolley".
constexpr std::string_view k209[] = {"cart", "e-commerce", "ingredients", "items", "products", "purchase", "store"};
// "gift", row 210. "present" also appears in k147.
constexpr std::string_view k210[] = {"birthday", "box", "party", "present"};
// "credit-card", row 211.
constexpr std::string_view k211[] = {"bank", "cc", "payment", "purchase"};
// "wallet", row 212.
constexpr std::string_view k212[] = {"finance", "money", "pocket"};
// "piggy-bank", row 213.
constexpr std::string_view k213[] = {"money", "savings"};
// "banknote", row 214.
constexpr std::string_view k214[] = {"currency", "money", "payment"};
// "coins", row 215. "money" also appears in k72, k212, k213 and k214.
constexpr std::string_view k215[] = {"cash", "finance", "gamble", "money"};
// "receipt", row 216. "$" sorts first.
constexpr std::string_view k216[] = {"$", "bill", "check", "counterfoil", "currency", "dollar", "slip", "usd", "voucher"};
// "trophy", row 217, seventeen words.
constexpr std::string_view k217[] = {"achievement", "award", "celebration", "champion", "competition", "cup", "first", "gold", "leaderboard", "prize", "ranking", "reward", "sports", "success", "tournament", "victory", "winner"};
// "medal", row 218.
constexpr std::string_view k218[] = {"achievement", "award", "prize", "sports", "trophy", "winner"};
// "award", row 219. "badge" also appears in k15.
constexpr std::string_view k219[] = {"achievement", "badge", "prize", "rosette", "winner"};
// "crown", row 220.
constexpr std::string_view k220[] = {"circlet", "corona", "diadem", "favourite", "king", "ruler", "tiara", "winner"};
// "party-popper", row 221.
constexpr std::string_view k221[] = {"celebration", "confetti", "congratulations", "emoji", "excitement", "excites", "exciting", "party", "tada"};
// "atom", row 222.
constexpr std::string_view k222[] = {"atomic", "chemistry", "electricity", "element", "energy", "molecule", "nuclear", "particle", "physics"};
// "flask-conical", row 223.
constexpr std::string_view k223[] = {"beaker", "chemistry", "erlenmeyer", "experiment", "lab", "test"};
// "microscope", row 224.
constexpr std::string_view k224[] = {"education", "imaging", "medical", "research", "science"};
// "telescope", row 225, the last row of kEntries.
constexpr std::string_view k225[] = {"astronomy", "discovery", "exploration", "explore", "focus", "observe", "perspective", "space", "stargazing", "view", "vision"};

}  // namespace

// Each row pairs a Lucide icon name with its code point and a span over the kN of the same index;
// the row order is the catalog's fixed order, from index 0 to 225. The spans view constexpr arrays
// with static storage, so they stay valid for the whole run. The four default-constructed spans
// are empty and give their icons no search words.
const std::array<EntryData, kEntryCount> kEntries{{
    {"list", 57606, std::span<const std::string_view>(k0)},
    {"list-checks", 57808, std::span<const std::string_view>(k1)},
    {"list-ordered", 57809, std::span<const std::string_view>(k2)},
    {"layers", 58665, std::span<const std::string_view>(k3)},
    {"layout-grid", 57599, std::span<const std::string_view>(k4)},
    {"kanban", 58588, std::span<const std::string_view>(k5)},
    {"inbox", 57591, std::span<const std::string_view>(k6)},
    {"archive", 57409, std::span<const std::string_view>(k7)},
    {"folder", 57559, std::span<const std::string_view>(k8)},
    {"folder-open", 57927, std::span<const std::string_view>(k9)},
    {"bookmark", 57440, std::span<const std::string_view>(k10)},
    {"star", 57718, std::span<const std::string_view>(k11)},
    {"heart", 57586, std::span<const std::string_view>(k12)},
    {"flag", 57553, std::span<const std::string_view>(k13)},
    {"pin", 57945, std::span<const std::string_view>(k14)},
    {"tag", 57727, std::span<const std::string_view>(k15)},
    {"hash", 57583, std::span<const std::string_view>(k16)},
    {"goal", 58533, std::span<const std::string_view>(k17)},
    {"target", 57728, std::span<const std::string_view>(k18)},
    {"milestone", 58008, std::span<const std::string_view>(k19)},
    {"signpost", 58688, std::span<const std::string_view>(k20)},
    {"route", 58686, std::span<const std::string_view>(k21)},
    {"circle-check", 57894, std::span<const std::string_view>(k22)},
    {"circle-dot", 58181, std::span<const std::string_view>(k23)},
    {"circle", 57462, std::span<const std::string_view>(k24)},
    {"square", 57703, std::span<const std::string_view>(k25)},
    {"triangle", 57746, std::span<const std::string_view>(k26)},
    {"hexagon", 57587, std::span<const std::string_view>(k27)},
    {"diamond", 58066, std::span<const std::string_view>(k28)},
    {"sparkles", 58386, std::span<const std::string_view>(k29)},
    {"zap", 57780, std::span<const std::string_view>(k30)},
    {"flame", 57554, std::span<const std::string_view>(k31)},
    {"eye", 57530, std::span<const std::string_view>(k32)},
    {"bell", 57433, std::span<const std::string_view>(k33)},
    {"megaphone", 57909, std::span<const std::string_view>(k34)},
    {"sticky-note", 58115, std::span<const std::string_view>(k35)},
    {"clipboard", 57477, std::span<const std::string_view>(k36)},
    {"clipboard-list", 57478, std::span<const std::string_view>(k37)},
    {"infinity", 57831, std::span<const std::string_view>(k38)},
    {"calendar", 57443, std::span<const std::string_view>(k39)},
    {"calendar-days", 58041, std::span<const std::string_view>(k40)},
    {"calendar-check", 58039, std::span<const std::string_view>(k41)},
    {"calendar-clock", 58116, std::span<const std::string_view>(k42)},
    {"clock", 57479, std::span<const std::string_view>(k43)},
    {"alarm-clock", 57402, std::span<const std::string_view>(k44)},
    {"hourglass", 58006, std::span<const std::string_view>(k45)},
    {"timer", 57824, std::span<const std::string_view>(k46)},
    {"history", 57845, std::span<const std::string_view>()},
    {"repeat", 57670, std::span<const std::string_view>(k48)},
    {"sun", 57720, std::span<const std::string_view>(k49)},
    {"sunrise", 57721, std::span<const std::string_view>(k50)},
    {"sunset", 57722, std::span<const std::string_view>(k51)},
    {"moon", 57630, std::span<const std::string_view>(k52)},
    {"cloud", 57480, std::span<const std::string_view>(k53)},
    {"cloud-rain", 57486, std::span<const std::string_view>(k54)},
    {"snowflake", 57701, std::span<const std::string_view>(k55)},
    {"umbrella", 57753, std::span<const std::string_view>(k56)},
    {"leaf", 58078, std::span<const std::string_view>(k57)},
    {"sprout", 57835, std::span<const std::string_view>(k58)},
    {"flower", 58067, std::span<const std::string_view>(k59)},
    {"trees", 58101, std::span<const std::string_view>(k60)},
    {"tree-palm", 57985, std::span<const std::string_view>(k61)},
    {"mountain", 57905, std::span<const std::string_view>(k62)},
    {"mountain-snow", 57906, std::span<const std::string_view>(k63)},
    {"waves", 57987, std::span<const std::string_view>()},
    {"earth", 57843, std::span<const std::string_view>(k65)},
    {"globe", 57576, std::span<const std::string_view>(k66)},
    {"house", 57589, std::span<const std::string_view>(k67)},
    {"building", 57804, std::span<const std::string_view>(k68)},
    {"building-2", 58000, std::span<const std::string_view>()},
    {"store", 58340, std::span<const std::string_view>(k70)},
    {"school", 58339, std::span<const std::string_view>(k71)},
    {"landmark", 57914, std::span<const std::string_view>(k72)},
    {"map", 57616, std::span<const std::string_view>(k73)},
    {"map-pin", 57617, std::span<const std::string_view>(k74)},
    {"compass", 57499, std::span<const std::string_view>(k75)},
    {"navigation", 57635, std::span<const std::string_view>(k76)},
    {"plane", 57822, std::span<const std::string_view>(k77)},
    {"car", 57813, std::span<const std::string_view>(k78)},
    {"bike", 57810, std::span<const std::string_view>(k79)},
    {"train-front", 58630, std::span<const std::string_view>(k80)},
    {"bus", 57812, std::span<const std::string_view>(k81)},
    {"ship", 58298, std::span<const std::string_view>(k82)},
    {"sailboat", 58238, std::span<const std::string_view>(k83)},
    {"anchor", 57407, std::span<const std::string_view>(k84)},
    {"rocket", 57990, std::span<const std::string_view>(k85)},
    {"tent", 57895, std::span<const std::string_view>(k86)},
    {"backpack", 58056, std::span<const std::string_view>(k87)},
    {"luggage", 58058, std::span<const std::string_view>(k88)},
    {"ticket", 57871, std::span<const std::string_view>(k89)},
    {"footprints", 58297, std::span<const std::string_view>(k90)},
    {"briefcase", 57442, std::span<const std::string_view>(k91)},
    {"graduation-cap", 57908, std::span<const std::string_view>(k92)},
    {"book", 57438, std::span<const std::string_view>(k93)},
    {"book-open", 57439, std::span<const std::string_view>(k94)},
    {"library", 57600, std::span<const std::string_view>(k95)},
    {"notebook", 58773, std::span<const std::string_view>(k96)},
    {"notebook-pen", 58774, std::span<const std::string_view>(k97)},
    {"file-text", 57548, std::span<const std::string_view>(k98)},
    {"files", 57551, std::span<const std::string_view>(k99)},
    {"newspaper", 58184, std::span<const std::string_view>(k100)},
    {"pen", 57647, std::span<const std::string_view>(k101)},
    {"pencil", 57849, std::span<const std::string_view>(k102)},
    {"pen-tool", 57649, std::span<const std::string_view>(k103)},
    {"highlighter", 57588, std::span<const std::string_view>(k104)},
    {"presentation", 58542, std::span<const std::string_view>(k105)},
    {"chart-line", 58021, std::span<const std::string_view>(k106)},
    {"chart-bar", 58018, std::span<const std::string_view>(k107)},
    {"chart-pie", 57451, std::span<const std::string_view>(k108)},
    {"trending-up", 57745, std::span<const std::string_view>(k109)},
    {"calculator", 57788, std::span<const std::string_view>(k110)},
    {"lightbulb", 57794, std::span<const std::string_view>(k111)},
    {"brain", 58310, std::span<const std::string_view>(k112)},
    {"languages", 57598, std::span<const std::string_view>(k113)},
    {"quote", 57913, std::span<const std::string_view>(k114)},
    {"mail", 57615, std::span<const std::string_view>(k115)},
    {"phone", 57651, std::span<const std::string_view>(k116)},
    {"message-circle", 57622, std::span<const std::string_view>(k117)},
    {"send", 57682, std::span<const std::string_view>(k118)},
    {"at-sign", 57422, std::span<const std::string_view>(k119)},
    {"link", 57602, std::span<const std::string_view>(k120)},
    {"paperclip", 57645, std::span<const std::string_view>(k121)},
    {"handshake", 58816, std::span<const std::string_view>(k122)},
    {"users", 57764, std::span<const std::string_view>(k123)},
    {"user", 57759, std::span<const std::string_view>(k124)},
    {"contact", 57500, std::span<const std::string_view>(k125)},
    {"smile", 57700, std::span<const std::string_view>()},
    {"palette", 57821, std::span<const std::string_view>(k127)},
    {"brush", 57811, std::span<const std::string_view>(k128)},
    {"paintbrush", 58087, std::span<const std::string_view>(k129)},
    {"camera", 57444, std::span<const std::string_view>(k130)},
    {"image", 57590, std::span<const std::string_view>(k131)},
    {"film", 57552, std::span<const std::string_view>(k132)},
    {"clapperboard", 58011, std::span<const std::string_view>(k133)},
    {"music", 57634, std::span<const std::string_view>(k134)},
    {"headphones", 57585, std::span<const std::string_view>(k135)},
    {"mic", 57624, std::span<const std::string_view>(k136)},
    {"guitar", 58719, std::span<const std::string_view>(k137)},
    {"piano", 58721, std::span<const std::string_view>(k138)},
    {"drum", 58717, std::span<const std::string_view>(k139)},
    {"radio", 57666, std::span<const std::string_view>(k140)},
    {"tv", 57749, std::span<const std::string_view>(k141)},
    {"gamepad-2", 57567, std::span<const std::string_view>(k142)},
    {"puzzle", 58012, std::span<const std::string_view>(k143)},
    {"dice-5", 57995, std::span<const std::string_view>(k144)},
    {"scissors", 57678, std::span<const std::string_view>(k145)},
    {"shirt", 57802, std::span<const std::string_view>(k146)},
    {"gem", 57922, std::span<const std::string_view>(k147)},
    {"feather", 57534, std::span<const std::string_view>(k148)},
    {"code", 57491, std::span<const std::string_view>(k149)},
    {"terminal", 57729, std::span<const std::string_view>(k150)},
    {"git-branch", 57570, std::span<const std::string_view>(k151)},
    {"database", 57517, std::span<const std::string_view>(k152)},
    {"server", 57683, std::span<const std::string_view>(k153)},
    {"cpu", 57513, std::span<const std::string_view>(k154)},
    {"monitor", 57629, std::span<const std::string_view>(k155)},
    {"laptop", 57805, std::span<const std::string_view>(k156)},
    {"smartphone", 57699, std::span<const std::string_view>(k157)},
    {"tablet", 57726, std::span<const std::string_view>(k158)},
    {"keyboard", 57988, std::span<const std::string_view>(k159)},
    {"mouse", 57998, std::span<const std::string_view>(k160)},
    {"wifi", 57774, std::span<const std::string_view>(k161)},
    {"cloud-upload", 57489, std::span<const std::string_view>(k162)},
    {"bot", 57787, std::span<const std::string_view>(k163)},
    {"sofa", 58052, std::span<const std::string_view>(k164)},
    {"lamp", 58072, std::span<const std::string_view>(k165)},
    {"bed", 58049, std::span<const std::string_view>(k166)},
    {"bath", 58027, std::span<const std::string_view>(k167)},
    {"plug", 58239, std::span<const std::string_view>(k168)},
    {"battery", 57427, std::span<const std::string_view>(k169)},
    {"wrench", 57777, std::span<const std::string_view>(k170)},
    {"hammer", 57580, std::span<const std::string_view>(k171)},
    {"settings", 57684, std::span<const std::string_view>(k172)},
    {"shield", 57688, std::span<const std::string_view>(k173)},
    {"lock", 57611, std::span<const std::string_view>(k174)},
    {"key", 57597, std::span<const std::string_view>(k175)},
    {"package", 57641, std::span<const std::string_view>(k176)},
    {"box", 57441, std::span<const std::string_view>(k177)},
    {"truck", 57748, std::span<const std::string_view>(k178)},
    {"recycle", 58089, std::span<const std::string_view>(k179)},
    {"baby", 58062, std::span<const std::string_view>(k180)},
    {"dog", 58253, std::span<const std::string_view>(k181)},
    {"cat", 58252, std::span<const std::string_view>(k182)},
    {"bird", 58309, std::span<const std::string_view>(k183)},
    {"fish", 58278, std::span<const std::string_view>(k184)},
    {"paw-print", 58613, std::span<const std::string_view>(k185)},
    {"bug", 57868, std::span<const std::string_view>(k186)},
    {"dumbbell", 58273, std::span<const std::string_view>(k187)},
    {"activity", 57400, std::span<const std::string_view>(k188)},
    {"heart-pulse", 58222, std::span<const std::string_view>(k189)},
    {"stethoscope", 58097, std::span<const std::string_view>(k190)},
    {"pill", 58301, std::span<const std::string_view>(k191)},
    {"apple", 58190, std::span<const std::string_view>(k192)},
    {"salad", 58280, std::span<const std::string_view>(k193)},
    {"glasses", 57869, std::span<const std::string_view>(k194)},
    {"hand-heart", 58809, std::span<const std::string_view>(k195)},
    {"coffee", 57494, std::span<const std::string_view>(k196)},
    {"cup-soda", 58065, std::span<const std::string_view>(k197)},
    {"wine", 58104, std::span<const std::string_view>(k198)},
    {"beer", 58063, std::span<const std::string_view>(k199)},
    {"utensils", 58102, std::span<const std::string_view>(k200)},
    {"chef-hat", 58028, std::span<const std::string_view>(k201)},
    {"pizza", 58196, std::span<const std::string_view>(k202)},
    {"carrot", 57946, std::span<const std::string_view>(k203)},
    {"cookie", 57963, std::span<const std::string_view>(k204)},
    {"cake", 58180, std::span<const std::string_view>(k205)},
    {"ice-cream-cone", 58195, std::span<const std::string_view>(k206)},
    {"shopping-cart", 57692, std::span<const std::string_view>(k207)},
    {"shopping-bag", 57691, std::span<const std::string_view>(k208)},
    {"shopping-basket", 58602, std::span<const std::string_view>(k209)},
    {"gift", 57569, std::span<const std::string_view>(k210)},
    {"credit-card", 57514, std::span<const std::string_view>(k211)},
    {"wallet", 57860, std::span<const std::string_view>(k212)},
    {"piggy-bank", 57658, std::span<const std::string_view>(k213)},
    {"banknote", 57426, std::span<const std::string_view>(k214)},
    {"coins", 57495, std::span<const std::string_view>(k215)},
    {"receipt", 58323, std::span<const std::string_view>(k216)},
    {"trophy", 58227, std::span<const std::string_view>(k217)},
    {"medal", 58223, std::span<const std::string_view>(k218)},
    {"award", 57423, std::span<const std::string_view>(k219)},
    {"crown", 57814, std::span<const std::string_view>(k220)},
    {"party-popper", 58179, std::span<const std::string_view>(k221)},
    {"atom", 58327, std::span<const std::string_view>(k222)},
    {"flask-conical", 57557, std::span<const std::string_view>(k223)},
    {"microscope", 58084, std::span<const std::string_view>(k224)},
    {"telescope", 58821, std::span<const std::string_view>(k225)},
}};

}  // namespace velmo::icon_catalog_data
