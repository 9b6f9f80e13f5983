// Thrown when a desktop session cannot start at all on this machine; the
// tests that need it skip, saying why (see fixture.mjs).
export class SessionUnavailable extends Error {
  unavailable = true;
}
