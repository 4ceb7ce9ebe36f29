/*
 * Builds each of the game's sounds from tones and noise bursts and hands them out by name. A
 * recipe function allocates a signal of fixed length and adds its layers; MakeSound finds the
 * recipe in kRecipes, runs it and passes the result to Finish. Since Finish rescales the whole
 * mix, the amplitudes inside a recipe only set the balance between its own layers. Layers that run
 * past the signal's length are cut by Add, so a longer note needs a longer signal too.
 */
#include "Sounds.h"

#include <array>

namespace synth {
namespace {

Signal Button() {
    Signal s(0.08f);
    // A decay of 60 leaves about 5 % of the level after 0.05 s, so the tone is nearly gone before
    // its release ends.
    Add(s, Tone{.length = 0.06f, .freq = 1500, .freqEnd = 1100, .amp = 0.6f, .attack = 0.001f, .decay = 60});
    // A 12 ms noise tick sharpens the onset. The fixed seed makes it the same tick in every build.
    Add(s, NoiseBurst{.length = 0.012f, .amp = 0.2f, .decay = 200, .lowpassHz = 6000, .seed = 7});
    return s;
}

// A soft falling pair: going back.
Signal Return() {
    Signal s(0.2f);
    Add(s, Tone{.length = 0.08f, .freq = 880, .amp = 0.5f, .attack = 0.002f, .decay = 30});
    // Starts 20 ms before the first note ends, so the two run into each other without a gap. 660
    // Hz is three quarters of 880, a fourth lower.
    Add(s, Tone{.start = 0.06f, .length = 0.12f, .freq = 660, .amp = 0.5f, .attack = 0.002f, .decay = 25});
    return s;
}

// A round pop with a falling pitch.
Signal Merge() {
    Signal s(0.2f);
    Add(s, Tone{.length = 0.18f,
                .freq = 520,
                .freqEnd = 180,
                .amp = 0.7f,
                .attack = 0.002f,
                .decay = 22,
                .partials = &Warm()});
    // Both ends of this sweep are twice those of the body, an octave above it. It is shorter, so
    // it falls faster and colours only the beginning.
    Add(s, Tone{.length = 0.1f, .freq = 1040, .freqEnd = 360, .amp = 0.15f, .attack = 0.002f, .decay = 35});
    Add(s, NoiseBurst{.length = 0.02f, .amp = 0.15f, .decay = 120, .lowpassHz = 3000, .seed = 11});
    return s;
}

// A deep thump under a darkening burst, with a sparkle on top.
Signal SuperMerge() {
    Signal s(0.8f);
    Add(s, Tone{.length = 0.7f, .freq = 160, .freqEnd = 45, .amp = 0.9f, .attack = 0.003f, .decay = 6});
    // The cut-off slides from 2500 down to 300 Hz over the burst, which takes the hiss out first
    // and leaves the rumble.
    Add(s, NoiseBurst{.length = 0.55f,
                      .amp = 0.5f,
                      .attack = 0.002f,
                      .decay = 7,
                      .lowpassHz = 2500,
                      .lowpassEndHz = 300,
                      .seed = 23});
    // The two bell notes enter one after the other, the second a fourth higher, once the thump's
    // attack is over.
    Add(s, Tone{.start = 0.05f, .length = 0.4f, .freq = 1568, .amp = 0.15f, .decay = 9, .partials = &Bell()});
    Add(s, Tone{.start = 0.12f, .length = 0.4f, .freq = 2093, .amp = 0.12f, .decay = 9, .partials = &Bell()});
    return s;
}

// Two bright bell strikes: a coin.
Signal CoinMerge() {
    Signal s(0.7f);
    // A short falling knock under the bells gives the strike some body.
    Add(s, Tone{.length = 0.12f, .freq = 600, .freqEnd = 300, .amp = 0.25f, .attack = 0.002f, .decay = 30});
    Add(s, Tone{.length = 0.6f, .freq = 1318.5f, .amp = 0.5f, .attack = 0.001f, .decay = 6, .partials = &Bell()});
    // This strike is a fifth above the first and begins while it still rings. It ends at 0.68 s,
    // just inside the 0.7 s signal.
    Add(s, Tone{.start = 0.08f,
                .length = 0.6f,
                .freq = 1975.5f,
                .amp = 0.45f,
                .attack = 0.001f,
                .decay = 5,
                .partials = &Bell()});
    return s;
}

// Clinking links and a rising whoosh: a chain falls away.
Signal UnlockBall() {
    Signal s(0.5f);
    // Start time in seconds and pitch in Hz of each link. The uneven gaps of 0.07 and 0.09 s keep
    // the clinks from sounding like a steady beat.
    const std::array<std::pair<float, float>, 3> clinks{{{0.0f, 2400}, {0.07f, 2900}, {0.16f, 2100}}};
    for (auto [at, freq] : clinks)
        Add(s, Tone{.start = at,
                    .length = 0.15f,
                    .freq = freq,
                    .amp = 0.3f,
                    .attack = 0.001f,
                    .decay = 25,
                    .partials = &Bell()});
    // The slow 0.05 s attack lets the whoosh swell in behind the first clink. The noise below
    // opens from 1500 to 5000 Hz along with the rising tone.
    Add(s, Tone{.length = 0.4f, .freq = 300, .freqEnd = 900, .amp = 0.2f, .attack = 0.05f, .decay = 4});
    Add(s, NoiseBurst{.length = 0.35f,
                      .amp = 0.12f,
                      .attack = 0.05f,
                      .decay = 6,
                      .lowpassHz = 1500,
                      .lowpassEndHz = 5000,
                      .seed = 31});
    return s;
}

// A long noise burst closes from 4000 to 200 Hz over a tone that sinks from 90 to 30 Hz. The noise
// is down to about 1 % of its level when its 1.7 s are over, so the signal's last 0.1 s can stay
// silent.
Signal Explosion() {
    Signal s(1.8f);
    Add(s, NoiseBurst{.length = 1.7f,
                      .amp = 1.0f,
                      .attack = 0.004f,
                      .decay = 2.5f,
                      .lowpassHz = 4000,
                      .lowpassEndHz = 200,
                      .seed = 41});
    Add(s, Tone{.length = 1.3f, .freq = 90, .freqEnd = 30, .amp = 0.9f, .attack = 0.004f, .decay = 3});
    return s;
}

// A rising major arpeggio that settles on a bright chord.
Signal LevelUp() {
    Signal s(1.5f);
    // MIDI note numbers: C, E, G and the C an octave above the first.
    const std::array<float, 4> run{72, 76, 79, 84};
    for (size_t i = 0; i < run.size(); ++i)
        Add(s, Tone{.start = 0.1f * i,
                    .length = 0.35f,
                    .freq = MidiToHz(run[i]),
                    .amp = 0.35f,
                    .decay = 5,
                    .partials = &Warm()});
    // The chord enters at 0.45 s while the last run note, started at 0.3 s, still sounds until
    // 0.65 s. It ends at 1.45 s, so its long release fits in the signal.
    for (float note : {84.0f, 88.0f, 91.0f})
        Add(s, Tone{.start = 0.45f,
                    .length = 1.0f,
                    .freq = MidiToHz(note),
                    .amp = 0.2f,
                    .attack = 0.01f,
                    .decay = 2.5f,
                    .release = 0.2f,
                    .partials = &Warm()});
    Add(s, Tone{.start = 0.5f, .length = 0.6f, .freq = MidiToHz(96), .amp = 0.1f, .decay = 6, .partials = &Bell()});
    return s;
}

// The wheel: ticks that slow down.
Signal Lucky() {
    Signal s(4.6f);
    float at = 0, gap = 0.05f;
    // Tick starts are 0, 0.05, 0.103, 0.159 s and so on; the last of the 32 falls near 4.24 s.
    // Stopping at 4.4 s leaves room for a whole tick in the 4.6 s signal. The seed goes up with
    // each tick so that the clicks are not identical.
    for (uint32_t seed = 51; at < 4.4f; ++seed) {
        Add(s, Tone{.start = at,
                    .length = 0.03f,
                    .freq = 2200,
                    .freqEnd = 1800,
                    .amp = 0.4f,
                    .attack = 0.0005f,
                    .decay = 120,
                    .release = 0.005f});
        Add(s, NoiseBurst{.start = at, .length = 0.008f, .amp = 0.15f, .decay = 300, .lowpassHz = 8000, .seed = seed});
        at += gap;
        // Each pause is 6 % longer than the one before, growing from 0.05 s to nearly 0.3 s. This
        // factor and the 4.4 s limit together decide how many ticks there are.
        gap *= 1.06f;
    }
    return s;
}

// A short fanfare and a held chord.
Signal LuckyReward() {
    Signal s(1.9f);
    const std::array<float, 4> run{67, 72, 76, 79};
    for (size_t i = 0; i < run.size(); ++i)
        Add(s, Tone{.start = 0.12f * i,
                    .length = 0.3f,
                    .freq = MidiToHz(run[i]),
                    .amp = 0.35f,
                    .decay = 4,
                    .partials = &Warm()});
    // 0.48 s is where a fifth run note would fall (4 times 0.12), so the chord lands in rhythm. It
    // ends at 1.88 s of 1.9.
    for (float note : {72.0f, 76.0f, 79.0f, 84.0f})
        Add(s, Tone{.start = 0.48f,
                    .length = 1.4f,
                    .freq = MidiToHz(note),
                    .amp = 0.18f,
                    .attack = 0.02f,
                    .decay = 1.5f,
                    .release = 0.3f,
                    .partials = &Warm()});
    // The notes go 91, 93, 95, 91, 93, quiet sparkles spread over the held chord.
    for (int i = 0; i < 5; ++i)
        Add(s, Tone{.start = 0.5f + 0.15f * i,
                    .length = 0.4f,
                    .freq = MidiToHz(91.0f + 2 * (i % 3)),
                    .amp = 0.08f,
                    .decay = 8,
                    .partials = &Bell()});
    return s;
}

// A cheerful jingle for a new best score.
Signal BestScore() {
    Signal s(2.8f);
    // Positions and durations are in beats and the pitch is a MIDI number. The loops below
    // multiply by `beat` to get seconds, so the tempo can change in one place.
    struct Step {
        float beat, note, beats;
    };
    // The last two entries share beat 3 and sound together as the closing pair.
    const std::array<Step, 8> melody{{{0, 72, 0.5f},
                                      {0.5f, 76, 0.5f},
                                      {1, 79, 0.5f},
                                      {1.5f, 76, 0.5f},
                                      {2, 77, 0.5f},
                                      {2.5f, 81, 0.5f},
                                      {3, 84, 1.5f},
                                      {3, 79, 1.5f}}};
    // Seconds per beat, that is 200 beats a minute.
    constexpr float beat = 0.3f;
    // The extra 0.3 s lets each note ring into the next: half a beat is 0.15 s, but the note lasts
    // 0.45 s.
    for (const Step& m : melody)
        Add(s, Tone{.start = m.beat * beat,
                    .length = m.beats * beat + 0.3f,
                    .freq = MidiToHz(m.note),
                    .amp = 0.3f,
                    .decay = 3,
                    .release = 0.1f,
                    .partials = &Warm()});
    // The last bass note starts with the closing pair on beat 3 and holds for three beats, from
    // 0.9 to 1.8 s.
    const std::array<Step, 3> bass{{{0, 48, 2}, {2, 53, 1}, {3, 36, 3}}};
    for (const Step& b : bass)
        Add(s, Tone{.start = b.beat * beat,
                    .length = b.beats * beat,
                    .freq = MidiToHz(b.note),
                    .amp = 0.32f,
                    .decay = 2.5f,
                    .release = 0.1f});
    // The sparkle starts on beat 3 as well and alternates between notes 96 and 99 every 0.1 s.
    for (int i = 0; i < 6; ++i)
        Add(s, Tone{.start = 3 * beat + 0.1f * i,
                    .length = 0.5f,
                    .freq = MidiToHz(96.0f + (i % 2) * 3),
                    .amp = 0.07f,
                    .decay = 7,
                    .partials = &Bell()});
    return s;
}

// Sixteen seconds at 120 beats a minute, C G Am F twice. Every note ends (faded to zero) inside the
// loop, so the end joins the start without a seam.
Signal Music() {
    // Four beats of 0.5 s make a bar of 2 s, and eight bars make the 16 s signal.
    constexpr float kBeat = 0.5f, kBar = 4 * kBeat;
    constexpr int kBars = 8;
    Signal s(kBars * kBar);
    struct Chord {
        std::array<float, 3> notes;
        float bass;
    };
    // The upper notes are arranged so that each voice moves only a few semitones from chord to
    // chord: 60, 59, 57, 57 for the lowest one. The bass is stored apart because it plays its own
    // rhythm.
    const std::array<Chord, 4> chords{{{{60, 64, 67}, 36}, {{59, 62, 67}, 43}, {{57, 60, 64}, 45}, {{57, 60, 65}, 41}}};
    // Entries are positions in Chord::notes, so they must stay between 0 and 2.
    const std::array<std::array<int, 8>, 2> arpeggios{{{0, 1, 2, 1, 0, 1, 2, 1}, {0, 2, 1, 2, 0, 2, 1, 2}}};
    uint32_t seed = 101;
    for (int bar = 0; bar < kBars; ++bar) {
        // Four chords over eight bars: bar 5 plays chord 1 again.
        const Chord& chord = chords[bar % 4];
        const float barStart = bar * kBar;
        // The pad holds its level (decay 0) for the whole bar and fades out exactly at the bar
        // line, so the one in the last bar reaches zero where the loop restarts. A longer note
        // there would be cut off.
        for (float note : chord.notes)
            Add(s, Tone{.start = barStart,
                        .length = kBar,
                        .freq = MidiToHz(note),
                        .amp = 0.07f,
                        .attack = 0.3f,
                        .decay = 0,
                        .release = 0.4f,
                        .partials = &Warm()});
        // Bass on the first and third beat, at 0 and 1 s of the bar. At 0.9 s long, each note is
        // over before the next begins.
        for (float beatAt : {0.0f, 2.0f})
            Add(s, Tone{.start = barStart + beatAt * kBeat,
                        .length = 0.9f,
                        .freq = MidiToHz(chord.bass),
                        .amp = 0.28f,
                        .attack = 0.01f,
                        .decay = 3,
                        .release = 0.1f,
                        .partials = &Warm()});
        // Integer division: bars 0 to 3 use the first pattern, bars 4 to 7 the second, so the
        // repeat differs a little.
        const auto& pattern = arpeggios[bar / 4];
        for (int step = 0; step < 8; ++step) {
            // Eight steps of a quarter second fill the bar. The arpeggio plays the chord notes an
            // octave up (+12).
            const float at = barStart + step * kBeat / 2;
            Add(s, Tone{.start = at,
                        .length = kBeat / 2,
                        .freq = MidiToHz(chord.notes[pattern[step]] + 12),
                        .amp = 0.1f,
                        .attack = 0.003f,
                        .decay = 7,
                        .release = 0.03f});
            // Odd steps fall between the beats and get a short tick of high noise. Each takes a
            // new seed, 101 to 132 over the loop.
            if (step % 2 == 1)
                Add(s, NoiseBurst{.start = at,
                                  .length = 0.04f,
                                  .amp = 0.04f,
                                  .decay = 80,
                                  .lowpassHz = 12000,
                                  .highpassHz = 6000,
                                  .seed = seed++});
        }
    }
    return s;
}

// Holds a pointer to the function, so no samples are computed until a sound is asked for.
struct Recipe {
    const char* name;
    Signal (*make)();
    bool loops;
};

// The names are lookup keys and, through the synth tool, also the WAV file names, so their uneven
// capitals matter.
constexpr std::array<Recipe, 12> kRecipes{{
    {"button", Button, false},
    {"return", Return, false},
    {"merge", Merge, false},
    {"supermerge", SuperMerge, false},
    {"CoinBallmerge", CoinMerge, false},
    {"UnlockBall", UnlockBall, false},
    {"explosion", Explosion, false},
    {"levelup", LevelUp, false},
    {"lucky", Lucky, false},
    {"luckyreward", LuckyReward, false},
    {"bestScore", BestScore, false},
    {"bgm", Music, true},
}};

}  // namespace

std::optional<Signal> MakeSound(std::string_view name) {
    for (const Recipe& recipe : kRecipes) {
        // The comparison is exact and case-sensitive: "button" is found, "Button" is not.
        if (name != recipe.name) continue;
        Signal signal = recipe.make();
        // The loop is levelled lower than the effects, which keeps the music behind them. It gets
        // no tail fade, as that would be heard as a dip on each repeat; Music brings its own notes
        // to zero instead.
        Finish(signal, recipe.loops ? 0.7f : 0.85f, !recipe.loops);
        return signal;
    }
    return std::nullopt;
}

// Names come in table order; the synth tool prints them in its usage text.
std::vector<std::string> SoundNames() {
    std::vector<std::string> names;
    for (const Recipe& recipe : kRecipes) names.emplace_back(recipe.name);
    return names;
}

}  // namespace synth
