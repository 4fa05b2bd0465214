/** What a view id without a view shows: the id itself and a note that it is still to come. */
export function PlaceholderView({ viewId }: { viewId: string }) {
  return (
    <div className="placeholder-view">
      <p className="placeholder-view__id">{viewId}</p>
      <p className="placeholder-view__note">Vista pendiente de implementar</p>
    </div>
  );
}
