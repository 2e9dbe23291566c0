// JavaScript the game's wasm links against.
mergeInto(LibraryManager.library, {
    // SDL's audio resumes the browser's audio context on the first touch,
    // click or key through these helpers, which nothing else pulls in.
    hexrise_page_helpers__deps: ['$autoResumeAudioContext', '$dynCall'],
    hexrise_page_helpers: function() {},
});
