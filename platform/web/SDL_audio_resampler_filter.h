/* SDL's resampler filter, made on the first resampling rather than shipped as
   20 KB of tables: the same kaiser-windowed sinc as SDL's generator
   (build-scripts/gen_audio_resampler_filter.c). scripts/web-libs puts it in
   place of SDL's own header for the web build, and has SDL_ResampleAudio call
   PrepareResampleFilter first. */

#define RESAMPLER_ZERO_CROSSINGS 5
#define RESAMPLER_BITS_PER_SAMPLE 16
#define RESAMPLER_SAMPLES_PER_ZERO_CROSSING (1 << ((RESAMPLER_BITS_PER_SAMPLE / 2) + 1))
#define RESAMPLER_FILTER_SIZE ((RESAMPLER_SAMPLES_PER_ZERO_CROSSING * RESAMPLER_ZERO_CROSSINGS) + 1)

static float ResamplerFilter[RESAMPLER_FILTER_SIZE];
static float ResamplerFilterDifference[RESAMPLER_FILTER_SIZE];

/* The modified Bessel function of the first kind, order 0: the sum of
   (x/2)^(2i) / (i!)^2 over i, each term made from the one before. */
static double ResamplerBessel(const double x) {
    const double q = (x / 2.0) * (x / 2.0);
    double i0 = 1.0;
    double term = 1.0;
    int i;
    for (i = 1;; i++) {
        term *= q / ((double)i * (double)i);
        if (term < 1.0e-21f) {
            break;
        }
        i0 += term;
    }
    return i0;
}

/* Fills the tables the first time; returns 0. */
static int PrepareResampleFilter(void) {
    static int ready = 0;
    const int len = RESAMPLER_FILTER_SIZE;
    const int lenm1 = len - 1;
    const int lenm1div2 = lenm1 / 2;
    const double beta = 0.1102 * (80.0 - 8.7);
    double bessel_beta;
    int i;
    if (ready) {
        return 0;
    }
    bessel_beta = ResamplerBessel(beta);
    ResamplerFilter[0] = 1.0f;
    for (i = 1; i < len; i++) {
        const double t = ((i - lenm1) / 2.0) / lenm1div2;
        ResamplerFilter[len - i] =
            (float)(ResamplerBessel(beta * SDL_sqrt(1.0 - t * t)) / bessel_beta);
    }
    for (i = 1; i < len; i++) {
        const float x = (((float)i) / ((float)RESAMPLER_SAMPLES_PER_ZERO_CROSSING)) * ((float)M_PI);
        ResamplerFilter[i] *= SDL_sinf(x) / x;
        ResamplerFilterDifference[i - 1] = ResamplerFilter[i] - ResamplerFilter[i - 1];
    }
    ResamplerFilterDifference[lenm1] = 0.0f;
    ready = 1;
    return 0;
}
