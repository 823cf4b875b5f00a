// Fetches a movie file and decodes every frame of it once, off the page's thread, so that preloading the
// branches ahead never holds up the frames of the movie playing. Answers { id, buffer } (the bytes handed
// back, known to decode), { id, status } for a file the server does not give, { id, error } otherwise.
import { openMovie } from './movie_decoder.js';

self.onmessage = async ({ data: { id, url } }) => {
  let response;
  try {
    response = await fetch(url, { cache: 'no-store' });
  } catch (e) {
    self.postMessage({ id, failed: e.message });
    return;
  }
  if (!response.ok) {
    self.postMessage({ id, status: response.status });
    return;
  }
  const buffer = await response.arrayBuffer();
  const opened = openMovie(buffer);
  if (opened.error) self.postMessage({ id, error: opened.error });
  else self.postMessage({ id, buffer }, [buffer]);
};
