#!/usr/bin/env bash
# Synthesises every sound of the game with sox and writes them as OGG Vorbis into assets/sounds/.
#
#   scripts/make-sounds.sh
#
# Everything is built from plain oscillators, plucked strings and noise, so the sounds are ours and can be
# rebuilt at any time. The music is normalised to a peak of -6 dBFS and the effects to -7 dBFS: the game plays
# a click or a coin over the music and effects over each other, and any two of them together must stay
# below full scale (the encoder overshoots the peak a little, hence the margin).
#
# The two music loops are written note by note on a grid of eighth notes whose length is a whole number of
# samples, so a loop is exactly as long as its bars. The reverb is applied to two copies back to back and
# only the second copy is kept: it starts with the reverb tail of the one before it, which is what the
# player hears when the loop wraps around.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
out="$root/assets/sounds"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"

rate=44100
peak=-6    # dBFS, the music
fx_peak=-7 # dBFS, the effects
fmt=(-r "$rate" -c 1 -e floating-point -b 32)

# -R makes the noise generator start from the same seed every run, so a rebuild gives the same files.
sx() { sox -R -q "$@"; }

# Semitones from A4 (440 Hz) for a note name such as C5, F#3 or Bb4.
semi() {
    local name=$1 letter=${1:0:1} acc=0 oct idx
    local rest=${name:1}
    case $rest in
    \#*) acc=1 rest=${rest:1} ;;
    b*) acc=-1 rest=${rest:1} ;;
    esac
    oct=$rest
    case $letter in
    C) idx=0 ;; D) idx=2 ;; E) idx=4 ;; F) idx=5 ;; G) idx=7 ;; A) idx=9 ;; B) idx=11 ;;
    *) echo "bad note $name" >&2 && exit 1 ;;
    esac
    echo $(((oct - 4) * 12 + idx - 9 + acc))
}

# The instruments. Each writes one note of an exact length in samples: FILE SEMITONES SAMPLES.
# A short fade at both ends of every note keeps the joins between notes free of clicks.
lead() { # bright but soft: a triangle with its octave, dying away over the note
    sx "${fmt[@]}" -n "$1" synth "$3s" triangle "%$2" synth "$3s" sine mix "%$(($2 + 12))" \
        fade q 40s "$3s" "$(($3 * 2 / 3))s" gain -3
}
harp() { # plucked string for the calm theme
    sx "${fmt[@]}" -n "$1" synth "$3s" pluck "%$2" lowpass 4500 fade q 20s "$3s" 2000s
}
bass() { # round sine bass with a plucked attack
    sx "${fmt[@]}" -n "$1" synth "$3s" sine "%$2" synth "$3s" pluck mix "%$2" \
        fade q 60s "$3s" "$(($3 / 2))s"
}
pad() { # slow sine pad, swelling in and out over the note
    sx "${fmt[@]}" -n "$1" synth "$3s" sine "%$2" synth "$3s" triangle mix "%$(($2 + 12))" \
        fade h "$(($3 / 3))s" "$3s" "$(($3 / 2))s" gain -8
}
rest() { sx "${fmt[@]}" -n "$1" trim 0 "$3s"; }

# voice OUT INSTRUMENT EIGHTH_SAMPLES "NOTE:EIGHTHS ..." writes one line of music. A note may be a
# chord (C4+E4+G4); "r" is a rest.
voice() {
    local outfile=$1 instrument=$2 eighth=$3 i=0 token note len samples parts
    local files=()
    for token in $4; do
        note=${token%%:*}
        len=${token##*:}
        samples=$((len * eighth))
        i=$((i + 1))
        local f
        f="$work/$(basename "$outfile" .wav)_$i.wav"
        if [ "$note" = r ]; then
            rest "$f" 0 "$samples"
        else
            IFS=+ read -r -a parts <<<"$note"
            if [ ${#parts[@]} -eq 1 ]; then
                "$instrument" "$f" "$(semi "$note")" "$samples"
            else
                local chord=() j=0 p
                for p in "${parts[@]}"; do
                    j=$((j + 1))
                    "$instrument" "$f.$j.wav" "$(semi "$p")" "$samples"
                    chord+=(-v 0.28 "$f.$j.wav")
                done
                sx -m "${chord[@]}" "$f"
            fi
        fi
        files+=("$f")
    done
    sx "${files[@]}" "$outfile"
}

# The drum kit, one hit per eighth: k kick, s snare, h hi-hat, x kick with hi-hat, - nothing.
drum_kit() {
    local eighth=$1
    sx "${fmt[@]}" -n "$work/kick.wav" synth 9000s sine 150/42 fade q 80s 9000s 7000s pad 0 "$((eighth - 9000))s"
    sx "${fmt[@]}" -n "$work/snare.wav" synth 7000s whitenoise synth 7000s sine mix 190 \
        gain -6 highpass 900 fade q 40s 7000s 6500s gain -4 pad 0 "$((eighth - 7000))s"
    sx "${fmt[@]}" -n "$work/hat.wav" synth 2200s whitenoise gain -6 highpass 7000 fade q 40s 2200s 2000s \
        gain -9 pad 0 "$((eighth - 2200))s"
    sx -m -v 0.7 "$work/kick.wav" -v 0.7 "$work/hat.wav" "$work/kickhat.wav"
    rest "$work/none.wav" 0 "$eighth"
}
drums() { # OUT "PATTERN"
    local files=() c
    for c in $2; do
        case $c in
        k) files+=("$work/kick.wav") ;; s) files+=("$work/snare.wav") ;;
        h) files+=("$work/hat.wav") ;; x) files+=("$work/kickhat.wav") ;;
        -) files+=("$work/none.wav") ;;
        esac
    done
    sx "${files[@]}" "$1"
}

# loop OUT "REVERB SETTINGS" MIX-INPUTS... mixes the voices, adds the reverb across the loop seam and normalises.
loop() {
    local outfile=$1 reverb
    read -r -a reverb <<<"$2"
    shift 2
    local len
    sx -m "$@" "$work/mix.wav" gain -6
    len=$(soxi -s "$work/mix.wav")
    sx "$work/mix.wav" "$work/mix.wav" "$work/twice.wav"
    sx "$work/twice.wav" "$work/wet.wav" reverb "${reverb[@]}" trim "${len}s"
    sx "$work/wet.wav" -C 3 "$outfile" gain -n $peak
}

# Effects -------------------------------------------------------------------------------------------------

# click: a soft, very short tap
sx "${fmt[@]}" -n "$work/click_tone.wav" synth 0.035 sine 1500/600 fade q 0.001 0.035 0.03
sx "${fmt[@]}" -n "$work/click_noise.wav" synth 0.012 whitenoise gain -6 highpass 3000 fade q 0 0.012 0.011 gain -12 pad 0 0.023
sx -m -v 0.6 "$work/click_tone.wav" -v 0.6 "$work/click_noise.wav" "$work/click.wav"
sx "$work/click.wav" -C 3 "$out/click.ogg" lowpass 6000 gain -n $fx_peak

# coin: the two-note blink of a coin, with a little shimmer
sx "${fmt[@]}" -n "$work/coin1.wav" synth 0.07 square "%$(semi B5)" synth 0.07 sine mix "%$(semi B6)" \
    fade q 0.002 0.07 0.01 gain -6
sx "${fmt[@]}" -n "$work/coin2.wav" synth 0.38 square "%$(semi E6)" synth 0.38 sine mix "%$(semi E7)" \
    fade q 0.002 0.38 0.34 gain -6
sx "$work/coin1.wav" "$work/coin2.wav" "$work/coin.wav" gain -3 lowpass 5000
sx "$work/coin.wav" -C 3 "$out/coin.ogg" gain -6 reverb 20 50 30 gain -n $fx_peak

# new_cat: a happy rising jingle that lands on a bright chord (a new dog, a hatched egg)
jingle_eighth=3528 # 0.08 s
voice "$work/jingle_lead.wav" lead $jingle_eighth "C5:1 E5:1 G5:1 C6:1 E6:1 G6:1 C6+E6+G6+C7:8"
voice "$work/jingle_bass.wav" bass $jingle_eighth "C3:3 G3:3 C3+C4:8"
sx -m -v 0.5 "$work/jingle_lead.wav" -v 0.3 "$work/jingle_bass.wav" "$work/jingle.wav"
sx "$work/jingle.wav" -C 3 "$out/new_cat.ogg" pad 0 0.4 gain -6 reverb 35 50 40 gain -n $fx_peak

# buy: a till's two bright notes over a coin's shimmer (a dog bought)
buy_eighth=2646 # 0.06 s
voice "$work/buy_notes.wav" lead $buy_eighth "G5:1 C6:1 E6+G6:6"
sx "${fmt[@]}" -n "$work/buy_shimmer.wav" synth 0.3 square "%$(semi E7)" synth 0.3 sine mix "%$(semi B7)" \
    fade q 0.002 0.3 0.27 gain -14 pad 0.12 0
sx -m -v 0.6 "$work/buy_notes.wav" -v 0.5 "$work/buy_shimmer.wav" "$work/buy.wav"
sx "$work/buy.wav" -C 3 "$out/buy.ogg" lowpass 7000 reverb 20 50 30 gain -n $fx_peak

# upgrade: a quick climb to a held fifth, a little brighter each step (an upgrade bought)
up_eighth=2205 # 0.05 s
voice "$work/up_lead.wav" lead $up_eighth "C5:1 E5:1 G5:1 C6:1 E6:1 G6+C7:8"
voice "$work/up_bass.wav" bass $up_eighth "C3:5 G3+C4:8"
sx -m -v 0.55 "$work/up_lead.wav" -v 0.3 "$work/up_bass.wav" "$work/upgrade.wav"
sx "$work/upgrade.wav" -C 3 "$out/upgrade.ogg" reverb 25 50 35 gain -n $fx_peak

# reward: a sparkle of bells falling into place (a video's reward paid)
bell() { # a bell: a sine with its octave and twelfth, ringing out over the note
    sx "${fmt[@]}" -n "$1" synth "$3s" sine "%$2" synth "$3s" sine mix "%$(($2 + 12))" \
        synth "$3s" sine mix "%$(($2 + 19))" fade q 20s "$3s" "$(($3 * 9 / 10))s" gain -4
}
reward_eighth=3087 # 0.07 s
voice "$work/reward_bells.wav" bell $reward_eighth "B6:1 G6:1 E6:1 B6:1 E7:8"
voice "$work/reward_pad.wav" pad $reward_eighth "E5+G5+B5:12"
sx -m -v 0.5 "$work/reward_bells.wav" -v 0.4 "$work/reward_pad.wav" "$work/reward.wav"
sx "$work/reward.wav" -C 3 "$out/reward.ogg" pad 0 0.2 reverb 40 50 50 gain -n $fx_peak

# Intro theme: calm, 90 beats a minute, F major, eight bars ----------------------------------------------
eighth=14700 # 1/3 s

voice "$work/intro_melody.wav" harp $eighth "\
A4:2 C5:2 F5:4 \
E5:2 C5:2 A4:4 \
D5:2 F5:2 Bb5:2 A5:2 \
G5:4 E5:2 C5:2 \
A5:2 G5:2 F5:2 C5:2 \
D5:2 F5:2 A5:4 \
Bb5:2 A5:2 G5:2 E5:2 \
F5:6 r:2"

voice "$work/intro_arp.wav" harp $eighth "\
F3:1 C4:1 F4:1 A4:1 C5:1 A4:1 F4:1 C4:1 \
A2:1 E3:1 A3:1 C4:1 E4:1 C4:1 A3:1 E3:1 \
Bb2:1 F3:1 Bb3:1 D4:1 F4:1 D4:1 Bb3:1 F3:1 \
C3:1 G3:1 C4:1 E4:1 G4:1 E4:1 C4:1 G3:1 \
F3:1 C4:1 F4:1 A4:1 C5:1 A4:1 F4:1 C4:1 \
D3:1 A3:1 D4:1 F4:1 A4:1 F4:1 D4:1 A3:1 \
Bb2:1 F3:1 Bb3:1 D4:1 C3:1 G3:1 C4:1 E4:1 \
F3:1 C4:1 F4:1 A4:1 C5:1 A4:1 F4:1 C4:1"

voice "$work/intro_pad.wav" pad $eighth "\
F3+A3+C4:8 A3+C4+E4:8 Bb3+D4+F4:8 C4+E4+G4:8 \
F3+A3+C4:8 D3+F3+A3:8 Bb3+D4+F4:4 C4+E4+G4:4 F3+A3+C4:8"

voice "$work/intro_bass.wav" bass $eighth "\
F2:8 A2:8 Bb2:8 C3:8 F2:8 D2:8 Bb2:4 C3:4 F2:8"

loop "$out/intro_music.ogg" "60 50 80" \
    -v 0.4 "$work/intro_melody.wav" -v 0.18 "$work/intro_arp.wav" \
    -v 0.3 "$work/intro_pad.wav" -v 0.2 "$work/intro_bass.wav"

# Gameplay loop: cheerful, 120 beats a minute, C major, eight bars with drums ---------------------------
eighth=11025 # 1/4 s
drum_kit $eighth

voice "$work/game_melody.wav" lead $eighth "\
E5:1 G5:1 C6:2 G5:1 E5:1 G5:2 \
D5:1 G5:1 B5:2 A5:1 G5:1 D5:2 \
C5:1 E5:1 A5:2 G5:1 E5:1 C5:2 \
F5:1 A5:1 C6:1 A5:1 G5:2 F5:2 \
E5:1 G5:1 C6:2 D6:1 C6:1 G5:2 \
B5:1 A5:1 G5:2 D5:2 G5:2 \
A5:1 G5:1 F5:2 D5:1 E5:1 F5:1 D5:1 \
C5:2 E5:1 G5:1 C6:2 r:2"

stabs() { echo "r:1 $1:1 r:1 $1:1 r:1 $1:1 r:1 $1:1"; }
voice "$work/game_chords.wav" harp $eighth "\
$(stabs C4+E4+G4) $(stabs B3+D4+G4) $(stabs C4+E4+A4) $(stabs C4+F4+A4) \
$(stabs C4+E4+G4) $(stabs B3+D4+G4) r:1 C4+F4+A4:1 r:1 C4+F4+A4:1 r:1 B3+D4+G4:1 r:1 B3+D4+G4:1 \
$(stabs C4+E4+G4)"

voice "$work/game_bass.wav" bass $eighth "\
C3:2 C3:1 G2:1 C3:2 G2:2 \
G2:2 G2:1 D3:1 G2:2 D3:2 \
A2:2 A2:1 E3:1 A2:2 E3:2 \
F2:2 F2:1 C3:1 F2:2 C3:2 \
C3:2 C3:1 G2:1 C3:2 G2:2 \
G2:2 G2:1 D3:1 G2:2 D3:2 \
F2:2 F2:2 G2:2 G2:2 \
C3:2 C3:1 G2:1 C3:2 C3:2"

bar="x h s h x h s h"
drums "$work/game_drums.wav" "$bar $bar $bar $bar $bar $bar $bar x h s h x s s s"

loop "$out/gameplay_music.ogg" "25 50 40" \
    -v 0.35 "$work/game_melody.wav" -v 0.2 "$work/game_chords.wav" \
    -v 0.3 "$work/game_bass.wav" -v 0.3 "$work/game_drums.wav"

for f in click coin new_cat buy upgrade reward intro_music gameplay_music; do
    printf '%-16s %6s s  %s bytes\n' "$f.ogg" "$(soxi -D "$out/$f.ogg")" "$(stat -c %s "$out/$f.ogg")"
done
