// JavaScript for the browser build's link. The store syncs its file after every write; in a
// build that can pause (start-up waits for the saved files and for the question), emscripten
// would make each such sync a pause that writes the whole save folder to IndexedDB, and only
// start-up may pause. Here a sync returns at once; the save folder is handed to the browser
// after every frame that changed the save instead.
mergeInto(LibraryManager.library, {
  fd_sync: function(fd) {
    return 0;
  },
});
