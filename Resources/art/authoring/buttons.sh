#!/bin/sh
# Writes the button drawings of the interface sheet art/ui1: every button as a normal and a
# pressed ("_down") SVG. Buttons share one shape per kind, so edit the shapes or the table here
# and run `sh art/authoring/buttons.sh` from Resources/; the SVGs it writes are the sources the
# build packs (commit them together with this script).
set -eu
out=art/ui1
ink='#3a2e4f'

# round NAME LIGHT DARK ICON-SVG [SIZE]: a candy disc with a lip, icon drawn in a 96x96 box
round() {
  name=$1 light=$2 dark=$3 icon=$4
  for state in up down; do
    if [ $state = up ]; then dy=0; lip=8; file=$out/$name.svg; shade=1; else dy=6; lip=2; file=$out/${name}_down.svg; shade=0.82; fi
    cat > "$file" <<EOF
<svg xmlns="http://www.w3.org/2000/svg" width="104" height="108" viewBox="0 0 104 108">
  <defs><linearGradient id="g" x1="0" x2="0" y1="0" y2="1"><stop offset="0" stop-color="$light"/><stop offset="1" stop-color="$dark"/></linearGradient></defs>
  <circle cx="52" cy="$((50 + lip + dy))" r="46" fill="$ink"/>
  <circle cx="52" cy="$((50 + dy))" r="46" fill="url(#g)" stroke="$ink" stroke-width="5"/>
  <ellipse cx="36" cy="$((26 + dy))" rx="16" ry="9" fill="#ffffff" opacity="0.45"/>
  <g transform="translate(4 $((2 + dy)))" opacity="$shade">$icon</g>
</svg>
EOF
  done
}

# wide NAME LIGHT DARK TEXT [ICON-SVG]: a rounded candy bar with a lettered label
wide() {
  name=$1 light=$2 dark=$3 text=$4 icon=${5:-}
  tx=122; [ -n "$icon" ] && tx=140
  for state in up down; do
    if [ $state = up ]; then dy=0; lip=8; file=$out/$name.svg; else dy=6; lip=2; file=$out/${name}_down.svg; fi
    cat > "$file" <<EOF
<svg xmlns="http://www.w3.org/2000/svg" width="244" height="104" viewBox="0 0 244 104">
  <defs><linearGradient id="g" x1="0" x2="0" y1="0" y2="1"><stop offset="0" stop-color="$light"/><stop offset="1" stop-color="$dark"/></linearGradient></defs>
  <rect x="4" y="$((4 + lip + dy))" width="236" height="86" rx="40" fill="$ink"/>
  <rect x="4" y="$((4 + dy))" width="236" height="86" rx="40" fill="url(#g)" stroke="$ink" stroke-width="5"/>
  <rect x="26" y="$((12 + dy))" width="150" height="16" rx="8" fill="#ffffff" opacity="0.4"/>
  <g transform="translate(0 $dy)">$icon</g>
  <text x="$tx" y="$((62 + dy))" text-anchor="middle" font-family="Cherry Bomb" font-size="38" fill="#ffffff"
        stroke="$ink" stroke-width="7" stroke-linejoin="round" paint-order="stroke">$text</text>
</svg>
EOF
  done
}

# Icons, drawn white with the ink outline in a 96x96 box centred on (48, 48).
I="fill=\"#ffffff\" stroke=\"$ink\" stroke-width=\"5\" stroke-linejoin=\"round\" stroke-linecap=\"round\""
play_icon="<path d=\"M36 26 L70 48 L36 70 Z\" $I/>"
restart_icon="<path d=\"M66 34 A24 24 0 1 0 70 56\" fill=\"none\" stroke=\"$ink\" stroke-width=\"15\" stroke-linecap=\"round\"/><path d=\"M66 34 A24 24 0 1 0 70 56\" fill=\"none\" stroke=\"#ffffff\" stroke-width=\"7\" stroke-linecap=\"round\"/><path d=\"M56 22 L74 24 L70 42 Z\" $I/>"
home_icon="<path d=\"M24 48 L48 26 L72 48 L66 48 L66 70 L30 70 L30 48 Z\" $I/><rect x=\"42\" y=\"54\" width=\"12\" height=\"16\" fill=\"$ink\"/>"
story_icon="<path d=\"M48 32 C40 26 28 26 20 30 L20 68 C28 64 40 64 48 70 C56 64 68 64 76 68 L76 30 C68 26 56 26 48 32 Z\" $I/><path d=\"M48 32 L48 70\" fill=\"none\" stroke=\"$ink\" stroke-width=\"4\"/>"
rank_icon="<rect x=\"20\" y=\"50\" width=\"18\" height=\"22\" $I/><rect x=\"39\" y=\"36\" width=\"18\" height=\"36\" $I/><rect x=\"58\" y=\"58\" width=\"18\" height=\"14\" $I/><path d=\"M48 18 l3 6 6 1 -4.5 4 1 6 -5.5 -3 -5.5 3 1 -6 -4.5 -4 6 -1 Z\" fill=\"#ffe066\" stroke=\"$ink\" stroke-width=\"3\" stroke-linejoin=\"round\"/>"
speaker="<path d=\"M22 40 L34 40 L50 26 L50 70 L34 56 L22 56 Z\" $I/>"
sound_on_icon="$speaker<path d=\"M58 38 Q64 48 58 58\" fill=\"none\" stroke=\"$ink\" stroke-width=\"11\" stroke-linecap=\"round\"/><path d=\"M58 38 Q64 48 58 58\" fill=\"none\" stroke=\"#ffffff\" stroke-width=\"4\" stroke-linecap=\"round\"/><path d=\"M66 30 Q78 48 66 66\" fill=\"none\" stroke=\"$ink\" stroke-width=\"11\" stroke-linecap=\"round\"/><path d=\"M66 30 Q78 48 66 66\" fill=\"none\" stroke=\"#ffffff\" stroke-width=\"4\" stroke-linecap=\"round\"/>"
sound_off_icon="$speaker<path d=\"M58 38 L74 58 M74 38 L58 58\" stroke=\"$ink\" stroke-width=\"12\" stroke-linecap=\"round\"/><path d=\"M58 38 L74 58 M74 38 L58 58\" stroke=\"#ffffff\" stroke-width=\"5\" stroke-linecap=\"round\"/>"
share_icon="<path d=\"M36 48 L62 32 M36 48 L62 64\" stroke=\"$ink\" stroke-width=\"12\" stroke-linecap=\"round\"/><path d=\"M36 48 L62 32 M36 48 L62 64\" stroke=\"#ffffff\" stroke-width=\"4\" stroke-linecap=\"round\"/><circle cx=\"34\" cy=\"48\" r=\"10\" $I/><circle cx=\"64\" cy=\"30\" r=\"10\" $I/><circle cx=\"64\" cy=\"66\" r=\"10\" $I/>"
close_icon="<path d=\"M32 32 L64 64 M64 32 L32 64\" stroke=\"$ink\" stroke-width=\"19\" stroke-linecap=\"round\"/><path d=\"M32 32 L64 64 M64 32 L32 64\" stroke=\"#ffffff\" stroke-width=\"9\" stroke-linecap=\"round\"/>"
next_icon="<path d=\"M30 40 L50 40 L50 26 L72 48 L50 70 L50 56 L30 56 Z\" $I/>"
prev_icon="<path d=\"M66 40 L46 40 L46 26 L24 48 L46 70 L46 56 L66 56 Z\" $I/>"
heart_icon="<path d=\"M44 74 C24 60 16 50 20 40 C24 30 38 30 44 40 C50 30 64 30 68 40 C72 50 64 60 44 74 Z\" transform=\"translate(6 2) scale(0.85)\" fill=\"#ff6b7a\" stroke=\"$ink\" stroke-width=\"5\" stroke-linejoin=\"round\"/>"

round btn_restart '#7cc8ff' '#3f8fe0' "$restart_icon"
round btn_title '#c7a6ff' '#8a63d8' "$home_icon"
round btn_story '#ffa8c8' '#e5608f' "$story_icon"
round btn_rank '#ffe27a' '#f0aa1e' "$rank_icon"
round btn_sound_on '#9ee87a' '#46b24a' "$sound_on_icon"
round btn_sound_off '#d6d3df' '#9893a8' "$sound_off_icon"
round btn_share '#8fdcf2' '#3ba7cf' "$share_icon"
round btn_close '#ff9c8f' '#e24f5a' "$close_icon"
round btn_next '#ffc46b' '#f08a1c' "$next_icon"
round btn_next_off '#d6d3df' '#9893a8' "$next_icon"
round btn_prev '#ffc46b' '#f08a1c' "$prev_icon"
round btn_play_round '#ffc46b' '#f08a1c' "$play_icon"

wide btn_play '#ffc46b' '#f08a1c' 'Play'
wide btn_retry '#9ee87a' '#46b24a' 'Retry'
wide btn_continue '#ffc46b' '#f08a1c' 'Go on' "$heart_icon"
wide btn_getmore '#ffa8c8' '#e5608f' 'More' "$heart_icon"
wide btn_buy '#9ee87a' '#46b24a' ''
wide btn_yes '#9ee87a' '#46b24a' 'Yes'
wide btn_no '#ff9c8f' '#e24f5a' 'No'
wide btn_ok '#7cc8ff' '#3f8fe0' 'OK'
