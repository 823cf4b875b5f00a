// Fetches movies and camera path files and makes sure of them off the page's thread, so that preloading the
// branches ahead and drawing thousands of tracks never hold up the frames of the movie playing.
import { answerFetch } from './movie_files.js';

self.onmessage = async ({ data: { id, ...request } }) => {
  const answer = await answerFetch(request);
  const moved = [answer.buffer, answer.track?.buffer].filter(Boolean);
  self.postMessage({ id, ...answer }, moved);
};
